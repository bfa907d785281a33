// Headless Chromium for the page's tests and screenshots: Debian's browser
// driven by puppeteer-core (no browser of its own is downloaded), with a new
// empty profile, and with the background services that would call out to
// the network switched off.

import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const CHROMIUM = process.env.TARVEX_CHROMIUM ?? '/usr/bin/chromium';

// The reason the browser cannot be started here, or null when it can.
export async function whyNoBrowser() {
  if (!existsSync(CHROMIUM)) return `no Chromium at ${CHROMIUM} (scripts/install-deps.sh installs it)`;
  try {
    await import('puppeteer-core');
  } catch {
    return 'puppeteer-core is not installed in web/node_modules (scripts/install-deps.sh installs it)';
  }
  return null;
}

// A browser with its own profile folder, removed again by close().
export async function launchBrowser() {
  const puppeteer = (await import('puppeteer-core')).default;
  const profile = mkdtempSync(join(tmpdir(), 'tarvex-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: false, // given below as the browser's own flag
    userDataDir: profile,
    args: [
      '--headless',
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      // WebGL drawn in software (there is no GPU), asked for by name: Chromium
      // warns when it falls back to it by itself. The pages are our own.
      '--enable-unsafe-swiftshader',
    ],
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// The software renderer's notes on its own speed (it reads each frame back
// for the compositor): they come from the test machine, not the page.
const DRIVER_NOTE = /GL Driver Message \(OpenGL, Performance,/;

// Opens a page file in a new tab of the given size, keeping every request
// the page makes and every error and warning it logs; resolves once the
// page has drawn its scene or given up ("ready" or "failed").
export async function openPage(browser, path, { width = 800, height = 600, timeout = 60000 } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: 1 });
  const seen = { requests: [], errors: [] };
  page.on('request', (request) => seen.requests.push(request.url()));
  page.on('console', (message) => {
    if ((message.type() === 'error' || message.type() === 'warn') && !DRIVER_NOTE.test(message.text()))
      seen.errors.push(`${message.type()}: ${message.text()}`);
  });
  page.on('pageerror', (error) => seen.errors.push(`page error: ${error.message}`));
  const url = 'file://' + path;
  await page.goto(url, { waitUntil: 'load', timeout });
  await page.waitForFunction(() => document.body.dataset.state !== undefined, { timeout });
  const state = await page.evaluate(() => document.body.dataset.state);
  return { page, url, seen, state };
}
