// The first drawing of a volume page in headless Chromium beside that of
// the surface page of the sample object, in the same run: the time from
// opening the file to the page's data-state, best of three each.
// Usage: node bench/bench_volume_page.mjs VOLUME_PAGE.html SURFACE_PAGE.html
// (bench/bench_pictures.py writes both pages and runs this).

import { resolve } from 'node:path';

import { launchBrowser, openPage, whyNoBrowser } from '../web/tools/browser.mjs';

const [volumePage, surfacePage] = process.argv.slice(2);
if (!volumePage || !surfacePage) {
  console.error('usage: node bench/bench_volume_page.mjs VOLUME_PAGE.html SURFACE_PAGE.html');
  process.exit(2);
}
const why = await whyNoBrowser();
if (why !== null) {
  console.log(`skipped: ${why}`);
  process.exit(0);
}

async function firstDrawing(browser, path) {
  let best = Infinity;
  for (let k = 0; k < 3; k++) {
    const start = performance.now();
    const { page, state } = await openPage(browser, resolve(path), { timeout: 300000 });
    const seconds = (performance.now() - start) / 1000;
    if (state !== 'ready') throw new Error(`${path} did not draw (${state})`);
    await page.close();
    best = Math.min(best, seconds);
  }
  return best;
}

const browser = await launchBrowser();
try {
  const volume = await firstDrawing(browser, volumePage);
  const surface = await firstDrawing(browser, surfacePage);
  console.log(
    `first drawing in Chromium: volume page ${volume.toFixed(3)} s, surface page of the sample ` +
      `${surface.toFixed(3)} s, ratio ${(volume / surface).toFixed(2)} (target <= 3)`,
  );
} finally {
  await browser.close();
}
