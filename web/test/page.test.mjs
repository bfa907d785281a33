// The interactive page in headless Chromium: pages written by the tarvex
// program from object files written by the project's own writer
// (make_page_objects). Run by ctest as `node web/test/page.test.mjs` with
// TARVEX_PROGRAM and TARVEX_PAGE_OBJECTS naming the two programs; exits 77
// (skipped) with the reason when Chromium or web/node_modules is missing.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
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
for (const name of ['TARVEX_PROGRAM', 'TARVEX_PAGE_OBJECTS']) {
  if (!process.env[name]) {
    console.log(`${name} must name the program (ctest sets it)`);
    process.exit(1);
  }
}

const RED = [255, 0, 0];
const BLACK = [0, 0, 0];

let dir;
let browser;

function near(pixel, colour, tolerance = 3) {
  return pixel.every((value, k) => Math.abs(value - colour[k]) <= tolerance);
}

// The page tarvex writes for an object file of make_page_objects.
function pageOf(name) {
  const page = join(dir, `${name}.html`);
  execFileSync(process.env.TARVEX_PROGRAM, [join(dir, `${name}.obj`), '-out_file', page]);
  return page;
}

function expectNothingFetchedNorLogged(seen, url) {
  assert.deepEqual(seen.requests.filter((requested) => requested !== url), []);
  assert.deepEqual(seen.errors, []);
}

before(async () => {
  dir = mkdtempSync(join(tmpdir(), 'tarvex-page-'));
  execFileSync(process.env.TARVEX_PAGE_OBJECTS, [dir]);
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  rmSync(dir, { recursive: true, force: true });
});

test('the page shows the mesh in its colour, turns with the mouse and resets exactly', async () => {
  const { page, url, seen, state } = await openPage(browser, pageOf('square'));
  assert.equal(state, 'ready');
  const legend = await page.$eval('#tarvex-legend', (element) => element.textContent);
  assert.match(legend, /square\.obj/);
  assert.match(legend, /1 object: 4 points, 2 triangles/);

  const first = await page.screenshot();
  const picture = decodePng(first);
  // The square faces the first view and fills its middle, lit to its own
  // colour; the corners show the background.
  const middle = picture.pixel(400, 300);
  assert.ok(near(middle, RED), `middle pixel ${middle}`);
  assert.ok(near(picture.pixel(790, 590), BLACK), `corner pixel ${picture.pixel(790, 590)}`);

  // A drag turns the view.
  await page.mouse.move(400, 300);
  await page.mouse.down();
  await page.mouse.move(500, 340, { steps: 5 });
  await page.mouse.up();
  const turned = await page.screenshot();
  assert.ok(!turned.equals(first), 'the drag left the picture as it was');
  assert.ok(!near(decodePng(turned).pixel(400, 300), RED), 'the turned square still faces the view');

  // The wheel zooms.
  await page.mouse.move(400, 300);
  await page.mouse.wheel({ deltaY: -300 });
  const zoomed = await page.screenshot();
  assert.ok(!zoomed.equals(turned), 'the wheel left the picture as it was');

  await page.click('#tarvex-reset');
  await page.mouse.move(700, 500);
  const reset = await page.screenshot();
  assert.ok(reset.equals(first), 'the reset does not restore the first picture byte for byte');
  expectNothingFetchedNorLogged(seen, url);
  await page.close();
});

test('a 327,680-triangle mesh loads', async () => {
  const { page, url, seen, state } = await openPage(browser, pageOf('sphere'), { timeout: 120000 });
  assert.equal(state, 'ready');
  const legend = await page.$eval('#tarvex-legend', (element) => element.textContent);
  assert.match(legend, /163,842 points, 327,680 triangles/);
  const picture = decodePng(await page.screenshot());
  assert.ok(!near(picture.pixel(400, 300), BLACK, 20), 'the sphere is not drawn in the middle');
  expectNothingFetchedNorLogged(seen, url);
  await page.close();
});

test('lines and markers are drawn, the lines in their own colour', async () => {
  const { page, url, seen, state } = await openPage(browser, pageOf('scene'));
  assert.equal(state, 'ready');
  const legend = await page.$eval('#tarvex-legend', (element) => element.textContent);
  assert.match(legend, /4 objects: .*line segments, 2 markers/);
  const picture = decodePng(await page.screenshot());
  let yellow = 0;
  for (let y = 0; y < picture.height; y += 2)
    for (let x = 0; x < picture.width; x += 2) if (near(picture.pixel(x, y), [255, 255, 0], 2)) ++yellow;
  assert.ok(yellow > 0, 'no pixel of the yellow polyline');
  expectNothingFetchedNorLogged(seen, url);
  await page.close();
});

test('a page whose scene is damaged says so instead of drawing', async () => {
  const good = readFileSync(pageOf('square'), 'utf8');
  const damaged = join(dir, 'damaged.html');
  writeFileSync(damaged, good.replace(/(id="tarvex-scene">)[^<]*/, '$1AAAAZZZZ'));
  const { page, state } = await openPage(browser, damaged);
  assert.equal(state, 'failed');
  const legend = await page.$eval('#tarvex-legend', (element) => element.textContent);
  assert.match(legend, /The scene cannot be read/);
  await page.close();
});

// The world's axes in the view's bottom right corner: x red, y green, z
// blue, as in the pictures; they turn with the view.
function axesPixels(picture) {
  const found = [0, 0, 0];
  const colours = [
    [220, 40, 40],
    [40, 180, 40],
    [50, 100, 240],
  ];
  for (let y = picture.height - 110; y < picture.height; y++)
    for (let x = picture.width - 110; x < picture.width; x++)
      colours.forEach((colour, c) => {
        if (near(picture.pixel(x, y), colour, 40)) ++found[c];
      });
  return found;
}

test('the axes show which way the world turns, in the corner', async () => {
  const { page, state } = await openPage(browser, pageOf('square'));
  assert.equal(state, 'ready');
  const first = axesPixels(decodePng(await page.screenshot()));
  assert.ok(first.every((n) => n > 5), `axes pixels: ${first}`);
  await page.mouse.move(400, 300);
  await page.mouse.down();
  await page.mouse.move(300, 250, { steps: 5 });
  await page.mouse.up();
  const turned = axesPixels(decodePng(await page.screenshot()));
  assert.notDeepEqual(turned, first);
  await page.close();
});

test('a surface coloured by values shows the colour bar of its scale', async () => {
  const page = join(dir, 'coloured.html');
  const opened = await openPage(browser, page);
  assert.equal(opened.state, 'ready');
  const bar = await opened.page.$eval('#tarvex-colour-bar', (canvas) => {
    const rect = canvas.getBoundingClientRect();
    return { x: Math.round(rect.left), y: Math.round(rect.top) };
  });
  const picture = decodePng(await opened.page.screenshot());
  // Its left end is the scale's low colour (blue), its middle green, its
  // right end red.
  assert.ok(near(picture.pixel(bar.x + 11, bar.y + 15), [0, 0, 255], 12), `${picture.pixel(bar.x + 11, bar.y + 15)}`);
  assert.ok(near(picture.pixel(bar.x + 110, bar.y + 15), [0, 255, 0], 12));
  assert.ok(near(picture.pixel(bar.x + 208, bar.y + 15), [255, 0, 0], 12));
  await opened.page.close();
});
