// A picture of a page as headless Chromium draws it, for the docs.
// Usage: node tools/screenshot.mjs PAGE.html OUT.png [WIDTH HEIGHT]

import { writeFileSync } from 'node:fs';
import { resolve } from 'node:path';

import { launchBrowser, openPage, whyNoBrowser } from './browser.mjs';

const [page, out, width = '800', height = '600'] = process.argv.slice(2);
if (!page || !out) {
  console.error('usage: node tools/screenshot.mjs PAGE.html OUT.png [WIDTH HEIGHT]');
  process.exit(2);
}
const why = await whyNoBrowser();
if (why !== null) {
  console.error(why);
  process.exit(1);
}
const browser = await launchBrowser();
try {
  const opened = await openPage(browser, resolve(page), { width: +width, height: +height });
  if (opened.state !== 'ready') throw new Error(`the page did not draw its scene (${opened.state})`);
  writeFileSync(out, await opened.page.screenshot());
} finally {
  await browser.close();
}
