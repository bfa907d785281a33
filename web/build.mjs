// Bundles the page's script with the parts of three.js it uses into one
// file, dist/tarvex-view.js, which the toolkit's page writer embeds in every
// page (the C++ build reads the committed file, so building the toolkit needs
// no Node). Run "npm run build" after changing src/ or the pinned packages;
// the test "web_bundle_up_to_date" fails while the committed file differs.
//
// Usage: node build.mjs           writes dist/tarvex-view.js
//        node build.mjs --check   exits 1 when dist/tarvex-view.js differs from a
//                                 fresh bundle, 77 (skipped) when esbuild is missing

import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const output = join(here, 'dist', 'tarvex-view.js');
const check = process.argv[2] === '--check';

let build;
try {
  ({ build } = await import('esbuild'));
} catch {
  console.log('SKIPPED: esbuild is not installed in web/node_modules (run scripts/install-deps.sh)');
  process.exit(77);
}

const result = await build({
  entryPoints: [join(here, 'src', 'view.js')],
  bundle: true,
  format: 'iife',
  minify: true,
  target: 'es2020',
  legalComments: 'eof',
  charset: 'utf8',
  write: false,
  logLevel: 'warning',
});
const text = result.outputFiles[0].text;
// The script is written inside a <script> element of the page.
if (/<\/script/i.test(text) || text.includes('<!--')) {
  console.error('build.mjs: the bundle holds text that would end its <script> element');
  process.exit(1);
}
if (check) {
  if (readFileSync(output, 'utf8') !== text) {
    console.error('build.mjs: web/dist/tarvex-view.js is not the bundle of web/src: run "npm run build" in web/');
    process.exit(1);
  }
  console.log('web/dist/tarvex-view.js is the bundle of web/src and the pinned packages');
} else {
  writeFileSync(output, text);
}
