// The volume page in headless Chromium: pages ivsnap writes from volumes of
// make_page_volumes, which also prints what the library's evaluation says
// lies at a few voxels. Run by ctest as `node web/test/volume_page.test.mjs`
// with TARVEX_IVSNAP and TARVEX_PAGE_VOLUMES naming the two programs; exits
// 77 (skipped) with the reason when Chromium or web/node_modules is missing.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { launchBrowser, openPage, whyNoBrowser } from '../tools/browser.mjs';
import { decodePng } from './png.mjs';

const why = await whyNoBrowser();
if (why !== null) {
  console.log(`SKIPPED: ${why}`);
  process.exit(77);
}
for (const name of ['TARVEX_IVSNAP', 'TARVEX_PAGE_VOLUMES']) {
  if (!process.env[name]) {
    console.log(`${name} must name the program (ctest sets it)`);
    process.exit(1);
  }
}

const GREEN = [0, 255, 0];
const MINUS = '\u2212';

let dir;
let browser;
let probes;
let pagePath;
let niftiPath;

before(async () => {
  dir = mkdtempSync(join(tmpdir(), 'tarvex-volume-page-'));
  probes = JSON.parse(execFileSync(process.env.TARVEX_PAGE_VOLUMES, [dir], { encoding: 'utf8' }));
  pagePath = join(dir, 'page.html');
  niftiPath = join(dir, 'nifti.html');
  execFileSync(process.env.TARVEX_IVSNAP, [join(dir, 'image.nii'), '-out_file', niftiPath]);
  const file = (name) => join(dir, name);
  execFileSync(process.env.TARVEX_IVSNAP, [
    file('image.vrn'), '-stat', file('stat.vrn'), '-two_sided', '-threshold', '2',
    '-stat_range', '0', '12', '-labels', file('labels.vrn'), '-label_names', file('names.txt'),
    '-overlay', file('sphere.obj'), '-out_file', pagePath,
  ]);
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  rmSync(dir, { recursive: true, force: true });
});

// Where a slice's canvas lies in the page, and where its slice lies in it.
function geometryOf(page, axis) {
  return page.$eval(`canvas[data-axis="${axis}"]`, (canvas) => {
    const rect = canvas.getBoundingClientRect();
    const numbers = Object.fromEntries(Object.entries(canvas.dataset).map(([k, v]) => [k, Number(v)]));
    return { x: rect.left, y: rect.top, width: rect.width, height: rect.height, ...numbers };
  });
}

// The page position of a world point in the slice of constant world axis.
function positionOf(geometry, axis, world) {
  const h = axis === 0 ? 1 : 0;
  const v = axis === 2 ? 1 : 2;
  return [
    geometry.x + geometry.left + ((world[h] - geometry.hLo) / geometry.step) * geometry.scale,
    geometry.y + geometry.top + ((geometry.vHi - world[v]) / geometry.step) * geometry.scale,
  ];
}

function same(pixel, colour) {
  return pixel.every((value, k) => value === colour[k]);
}

// Green pixels of a column (or a row) of the slice.
function greenAlong(picture, geometry, column, at) {
  let green = 0;
  const from = column ? geometry.y + geometry.top : geometry.x + geometry.left;
  const length = Math.floor(column ? geometry.height - 2 * geometry.top : geometry.width - 2 * geometry.left);
  for (let k = 1; k < length - 1; k++) {
    const pixel = column ? picture.pixel(at, Math.floor(from) + k) : picture.pixel(Math.floor(from) + k, at);
    if (same(pixel, GREEN)) ++green;
  }
  return { green, length: length - 2 };
}

// A click in the slice of constant world axis: it moves the crosshair to
// the voxel under it in that slice's plane.
async function clickAt(page, axis, world) {
  const [x, y] = positionOf(await geometryOf(page, axis), axis, world);
  await page.mouse.click(x, y);
}

// Two clicks that take the crosshair to a voxel: in one slice, then in
// another for the coordinate the first kept.
async function clickVoxel(page, world, first = 2, second = 1) {
  await clickAt(page, first, world);
  await clickAt(page, second, world);
}

async function said(page) {
  return page.evaluate(() => ({
    world: document.getElementById('tarvex-world').dataset.world.split(' ').map(Number),
    worldText: document.getElementById('tarvex-world').textContent,
    value: Number(document.getElementById('tarvex-value').dataset.value),
    valueText: document.getElementById('tarvex-value').textContent,
    voxelText: document.getElementById('tarvex-voxel').textContent,
    voxelLabel: document.getElementById('tarvex-voxel').previousElementSibling.textContent,
    map: Number(document.getElementById('tarvex-map-value')?.dataset.value),
    label: document.getElementById('tarvex-label')?.textContent,
  }));
}

test('a click shows the voxel, its world point and values as the library evaluates them', async () => {
  const { page, url, seen, state } = await openPage(browser, pagePath);
  assert.equal(state, 'ready', await page.evaluate(() => document.body.textContent));
  const names = { 1: 'left box', 2: 'right box' };
  const orders = [[2, 1], [0, 2], [1, 0], [2, 0]];
  for (const [k, probe] of probes.entries()) {
    await clickVoxel(page, probe.world, ...orders[k]);
    const shown = await said(page);
    assert.deepEqual(shown.world, probe.world);
    const text = (v) => String(v).replace('-', MINUS);
    // A grid of 2 mm: one decimal says where a voxel lies.
    const mm = (v) => text(Number(v.toFixed(1)) === 0 ? '0.0' : v.toFixed(1));
    assert.equal(shown.worldText, `x ${mm(probe.world[0])}, y ${mm(probe.world[1])}, z ${mm(probe.world[2])}`);
    assert.equal(shown.value, probe.value);
    // The scaled values are no round numbers: four significant digits.
    assert.ok(!Number.isInteger(probe.value));
    assert.equal(shown.valueText, text(Number(probe.value.toPrecision(4))));
    // A VORN file's voxel in the file's order (z, y, x).
    assert.equal(shown.voxelText, probe.voxel.join(', '));
    assert.equal(shown.voxelLabel, 'Voxel (z, y, x)');
    assert.equal(shown.map, probe.map);
    assert.equal(shown.label, probe.label ? `${probe.label} ${names[probe.label]}` : 'none');
  }
  // Nothing is fetched, nothing complained of: the page holds all it shows.
  assert.deepEqual(seen.requests.filter((requested) => requested !== url), []);
  assert.deepEqual(seen.errors, []);
  assert.match(url, /^file:/);
  await page.close();
});

test('the crosshair moves in the other two slices', async () => {
  const { page, state } = await openPage(browser, pagePath);
  assert.equal(state, 'ready');
  const [first, second] = probes;
  await clickVoxel(page, first.world);
  const before = decodePng(await page.screenshot());
  // A click in the axial slice moves x and y, keeping z.
  const target = [second.world[0], second.world[1], first.world[2]];
  await clickAt(page, 2, target);
  const moved = decodePng(await page.screenshot());
  // The sagittal slice (y across, z up) and the coronal one (x across, z
  // up): their lines through the first voxel, then through the second.
  for (const axis of [0, 1]) {
    const geometry = await geometryOf(page, axis);
    const h = axis === 0 ? 1 : 0;
    const columnOf = (world) => Math.floor(positionOf(geometry, axis, world)[0]);
    const row = Math.floor(positionOf(geometry, axis, first.world)[1]);
    assert.notEqual(first.world[h], target[h]);
    for (const [picture, now, then] of [[before, first.world, target], [moved, target, first.world]]) {
      const line = greenAlong(picture, geometry, true, columnOf(now));
      assert.ok(line.green >= line.length - 1, `panel ${axis}: ${line.green} of ${line.length} green`);
      assert.ok(greenAlong(picture, geometry, true, columnOf(then)).green <= 1);
      const across = greenAlong(picture, geometry, false, row);
      assert.ok(across.green >= across.length - 1, `panel ${axis}: ${across.green} of ${across.length}`);
    }
  }
  await page.close();
});

test('the slider hides the map below its threshold', async () => {
  const { page, state } = await openPage(browser, pagePath);
  assert.equal(state, 'ready');
  await clickVoxel(page, probes[0].world);
  // In the axial slice, two voxels from the crosshair: the map's 6 over the
  // image, outside the labels; 6 of 0 to 12 is hot metal's middle.
  const point = [probes[0].world[0] - 8, probes[0].world[1] + 4, probes[0].world[2]];
  const [x, y] = positionOf(await geometryOf(page, 2), 2, point).map(Math.floor);
  const pixelWith = async (threshold) => {
    await page.$eval(
      '#tarvex-threshold',
      (slider, value) => {
        slider.value = String(value);
        slider.dispatchEvent(new Event('input'));
      },
      threshold,
    );
    return decodePng(await page.screenshot()).pixel(x, y);
  };
  const shown = await pixelWith(2);
  assert.ok(shown[0] > shown[1] + 30 && shown[1] > shown[2], `the map's colour: ${shown}`);
  const hidden = await pixelWith(6.5);
  assert.ok(hidden[0] === hidden[1] && hidden[1] === hidden[2], `the image's grey: ${hidden}`);
  assert.equal(await page.$eval('#tarvex-threshold-value', (e) => e.textContent), '6.5');
  assert.deepEqual(await pixelWith(5.5), shown);
  await page.close();
});

test('the surfaces are drawn in the fourth panel', async () => {
  const { page, state } = await openPage(browser, pagePath);
  assert.equal(state, 'ready');
  const cell = await page.$eval('#tarvex-surfaces', (element) => {
    const rect = element.getBoundingClientRect();
    return { x: rect.left, y: rect.top, width: rect.width, height: rect.height };
  });
  const picture = decodePng(await page.screenshot());
  const middle = picture.pixel(Math.floor(cell.x + cell.width / 2), Math.floor(cell.y + cell.height / 2));
  assert.ok(middle.some((value) => value > 40), `the sphere's middle: ${middle}`);
  await page.close();
});

test('a volume larger than the page holds is shown at every n-th voxel, and the page says so', async () => {
  const { page, state } = await openPage(browser, join(dir, 'stepped.html'));
  assert.equal(state, 'ready');
  const note = await page.$eval('#tarvex-note', (element) => element.textContent);
  assert.match(note, /\(30 × 36 × 24 voxels\) is shown at every 3rd voxel/);
  assert.match(note, /at most 1,000 voxels/);
  await page.close();
});

test('a page whose voxels are damaged says so instead of drawing', async () => {
  const damaged = join(dir, 'damaged.html');
  const { readFileSync, writeFileSync } = await import('node:fs');
  writeFileSync(damaged, readFileSync(pagePath, 'utf8').replace(/(id="tarvex-voxels-image">)[^<]*/, '$1AAAAZZZZ'));
  const { page, state } = await openPage(browser, damaged);
  assert.equal(state, 'failed');
  const failure = await page.$eval('#tarvex-failure', (element) => element.textContent);
  assert.match(failure, /The page holds no readable volume/);
  await page.close();
});

test('a NIfTI file\'s voxel is told as its i, j, k', async () => {
  const { page, state } = await openPage(browser, niftiPath);
  assert.equal(state, 'ready', await page.evaluate(() => document.body.textContent));
  for (const probe of probes.slice(0, 2)) {
    await clickVoxel(page, probe.world);
    const shown = await said(page);
    assert.deepEqual(shown.world, probe.world);
    // i runs along x, the fastest: the volume's order turned round.
    assert.equal(shown.voxelText, [...probe.voxel].reverse().join(', '));
    assert.equal(shown.voxelLabel, 'Voxel (i, j, k)');
    // The NIfTI file holds the values with a scaling of its own: within one step of it.
    assert.ok(Math.abs(shown.value - probe.value) < 26000 / 65535, `${shown.value} for ${probe.value}`);
  }
  await page.close();
});

test('the grey range boxes set the image\'s black and white', async () => {
  const { page, state } = await openPage(browser, niftiPath);
  assert.equal(state, 'ready');
  await clickVoxel(page, probes[0].world);
  // Two voxels from the crosshair, in the axial slice.
  const point = [probes[0].world[0] - 4, probes[0].world[1] + 4, probes[0].world[2]];
  const [x, y] = positionOf(await geometryOf(page, 2), 2, point).map(Math.floor);
  const pixelWith = async (low, high) => {
    await page.evaluate(
      (a, b) => {
        for (const [id, value] of [['tarvex-grey-low', a], ['tarvex-grey-high', b]]) {
          const box = document.getElementById(id);
          box.value = value;
          box.dispatchEvent(new Event('change'));
        }
      },
      low,
      high,
    );
    return Array.from(decodePng(await page.screenshot()).pixel(x, y));
  };
  const before = Array.from(decodePng(await page.screenshot()).pixel(x, y));
  assert.ok(before[0] > 0 && before[0] < 255, `a grey inside the default range: ${before}`);
  assert.deepEqual(await pixelWith('100000', '200000'), [0, 0, 0]);
  assert.deepEqual(await pixelWith('-200000', '-100000'), [255, 255, 255]);
  // A pair that is not increasing is marked and changes nothing.
  assert.deepEqual(await pixelWith('5', '5'), [255, 255, 255]);
  assert.equal(await page.$eval('#tarvex-grey-low', (box) => box.classList.contains('tarvex-refused')), true);
  assert.deepEqual(await pixelWith('100000', '200000'), [0, 0, 0]);
  assert.equal(await page.$eval('#tarvex-grey-low', (box) => box.classList.contains('tarvex-refused')), false);
  await page.close();
});
