"""Batches of per-file work: one task per file, on a Dask cluster or in
local processes. A file's failure, or the death of the process running it,
is that file's row of the results table and leaves none of its outputs
behind; the other files go on."""

import multiprocessing
import multiprocessing.connection
import os
import pickle
import sys
import time

import cloudpickle


class ResultsTable(list):
    """The rows of a batch, one per file in the order given: path, status
    ("ok" or "failed"), message, seconds, and the fields of the work done
    (convert_many: scene and picture; map_volumes: result)."""

    @property
    def failed(self):
        return [r for r in self if r["status"] != "ok"]

    def to_pandas(self):
        import pandas
        return pandas.DataFrame(list(self))


# The name convert_many's table has always had.
ConversionTable = ResultsTable


def message_of(error):
    text = str(error)
    return "%s: %s" % (type(error).__name__, text) if text else type(error).__name__


def _remove_quietly(path):
    """Removes a file a failed task may have written. A file that is not
    there, or a directory in its place (never one of ours), is left be."""
    try:
        os.remove(path)
    except (FileNotFoundError, IsADirectoryError):
        pass


def _remove_outputs(paths):
    """Removes paths; says which could not be removed, and why."""
    left = []
    for path in paths:
        try:
            _remove_quietly(path)
        except OSError as error:
            left.append("%s is left behind (%s)" % (path, error.strerror or error))
    return "; ".join(left)


def _failed(row, message, blank, outputs):
    row.update(blank or {})
    left = _remove_outputs(outputs)
    row.update(status="failed", message=message + ("; " + left if left else ""))
    return row


def record_of(path, work, outputs=(), blank=None):
    """Runs work() for the file at path, in the process running the task,
    and gives the file's row: path, status, message, the fields work
    returns (a dict) and seconds. If work raises, the row is "failed" with
    the error as its message and the fields of blank, and outputs (the files
    work may have written) are removed."""
    began = time.perf_counter()
    row = {"path": path, "status": "ok", "message": ""}
    try:
        row.update(work())
    except Exception as error:  # one file's failure is its row, not the batch's
        _failed(row, message_of(error), blank, outputs)
    row["seconds"] = time.perf_counter() - began
    return row


def shows_progress(progress):
    """Whether a batch shows its progress: as asked (True or False), or by
    default (None) only when standard error is a terminal, so scripts and
    logs get no progress lines."""
    if progress is None:
        isatty = getattr(sys.stderr, "isatty", None)
        return bool(isatty and isatty())
    return bool(progress)


def run_each(task, items, client=None, progress=None, outputs=None, blank=None,
             shared=None):
    """Runs task(*item) for each item (a tuple of arguments, the file's path
    first) as one task per item: on client's cluster, or without one in
    local processes, one per core. Gives the ResultsTable of the rows the
    tasks return (see record_of), in the order of items.

    A task that raises anyway, or whose process dies, gives a "failed" row
    with its message and the fields of blank, and outputs(item) (the files
    the item may have written) are removed. shared, when not None, is passed
    to every task as its last argument and sent to each process once.
    progress: see shows_progress.
    Functions and arguments travel by cloudpickle: closures and lambdas go
    too, open files and locks do not."""
    items = [tuple(item) for item in items]
    if not items:
        return ResultsTable()
    progress = shows_progress(progress)
    if client is None:
        raw = _run_locally(task, items, progress, shared)
    else:
        raw = _run_on(client, task, items, progress, shared)
    rows = []
    for item, (row, error) in zip(items, raw):
        if error is not None:
            row = _failed({"path": item[0], "status": "failed", "message": ""}, error,
                          blank, ())
            row["seconds"] = float("nan")
        if row["status"] != "ok" and outputs is not None:
            # The worker's own clean-up may not have run (it died).
            left = _remove_outputs(outputs(item))
            if left and left not in row["message"]:
                row["message"] += "; " + left
        rows.append(row)
    return ResultsTable(rows)


def _run_on(client, task, items, progress, shared):
    """(row, None) or (None, message) per item, run on the cluster."""
    columns = [list(column) for column in zip(*items)]
    if shared is not None:
        [sent] = client.scatter([shared], hash=False)
        columns.append([sent] * len(items))
    futures = client.map(task, *columns, pure=False)
    if progress:
        from distributed import as_completed
        shown = _Progress(len(futures))
        for _ in as_completed(futures):
            shown.step()
        shown.end()
    results = []
    for future in futures:
        try:
            results.append((future.result(), None))
        except Exception as error:  # the worker died with the task, or it could not run
            results.append((None, message_of(error)))
    return results


# What run_each shares with every task of this process (local processes).
_shared = None


def _serve(connection, shared):
    """A local process's loop: runs the calls it receives, one at a time,
    and answers (row, None) or (None, message)."""
    global _shared
    _shared = pickle.loads(shared)
    while True:
        try:
            call = connection.recv_bytes()
        except EOFError:  # the batch is over, or its process is gone
            return
        try:
            task, item, with_shared = pickle.loads(call)
            answer = (task(*item, _shared) if with_shared else task(*item), None)
            connection.send(answer)
        except Exception as error:
            connection.send((None, message_of(error)))


class _LocalProcess:
    """A spawned process serving one call at a time; index is the item it
    holds, if any."""

    def __init__(self, context, shared):
        self.connection, child = context.Pipe()
        self.process = context.Process(target=_serve, args=(child, shared), daemon=True)
        self.process.start()
        child.close()
        self.index = None

    def give(self, index, call):
        self.index = index
        try:
            self.connection.send_bytes(call)
        except OSError:  # the process is gone: waiting on it finds the end
            pass

    def stop(self):
        # Closing the pipe ends an idle process; one still at work is ended.
        self.connection.close()
        if self.index is not None:
            self.process.kill()
        self.process.join(timeout=10)
        if self.process.is_alive():
            self.process.kill()
            self.process.join()


def _run_locally(task, items, progress, shared):
    """(row, None) or (None, message) per item, run in local processes
    started fresh (spawned, so each has its own library). A process that
    dies fails only the item it held, and another takes its place."""
    with_shared = shared is not None
    calls = [cloudpickle.dumps((task, item, with_shared)) for item in items]
    shared = cloudpickle.dumps(shared)
    context = multiprocessing.get_context("spawn")
    results = [None] * len(items)
    waiting = list(range(len(items)))[::-1]
    shown = _Progress(len(items)) if progress else None
    workers = [_LocalProcess(context, shared)
               for _ in range(min(len(items), os.cpu_count() or 1))]
    try:
        while waiting or any(w.index is not None for w in workers):
            for worker in workers:
                if worker.index is None and waiting:
                    index = waiting.pop()
                    worker.give(index, calls[index])
            busy = {w.connection: w for w in workers if w.index is not None}
            for ready in multiprocessing.connection.wait(list(busy)):
                worker = busy[ready]
                try:
                    results[worker.index] = worker.connection.recv()
                except (EOFError, OSError):
                    worker.process.join()
                    results[worker.index] = (None, "the process running it ended (exit code %s)"
                                             % worker.process.exitcode)
                    worker.index = None
                    worker.stop()
                    workers.remove(worker)
                    if waiting:
                        workers.append(_LocalProcess(context, shared))
                except Exception as error:  # an answer this process cannot unpickle
                    results[worker.index] = (None, message_of(error))
                worker.index = None
                if shown:
                    shown.step()
    finally:
        for worker in workers:
            worker.stop()
        if shown:
            shown.end()
    return results


class _Progress:
    """One line on standard error: files done of all, and the time."""

    def __init__(self, total):
        self.total, self.done = total, 0
        self.began = time.perf_counter()

    def step(self):
        self.done += 1
        sys.stderr.write("\r%d of %d files done, %.1f s" % (
            self.done, self.total, time.perf_counter() - self.began))
        sys.stderr.flush()

    def end(self):
        sys.stderr.write("\n")
        sys.stderr.flush()
