// Runs the Khronos glTF validator over glTF files (.glb or .gltf) and prints,
// per file, its counts of errors and warnings and every issue reported.
// Exit status: 0 when no file has an error, 1 when one has, 77 (a skip, for
// the tests) when the validator is not installed in web/node_modules.
//
// Usage: node tools/validate-gltf.mjs FILE...

import { readFileSync } from 'node:fs';

let validator;
try {
  validator = (await import('gltf-validator')).default;
} catch {
  console.log('SKIPPED: the glTF validator is not installed (run scripts/install-deps.sh)');
  process.exit(77);
}

let failed = false;
for (const path of process.argv.slice(2)) {
  let report;
  try {
    report = await validator.validateBytes(new Uint8Array(readFileSync(path)), {
      uri: path,
      maxIssues: 50,
      // Our files hold everything: any outside resource is a fault.
      externalResourceFunction: (uri) => Promise.reject(new Error(`outside resource ${uri}`)),
    });
  } catch (error) {
    console.log(`${path}: not validated: ${error.message ?? error}`);
    failed = true;
    continue;
  }
  const { numErrors, numWarnings, messages } = report.issues;
  console.log(`${path}: ${numErrors} errors, ${numWarnings} warnings`);
  for (const issue of messages)
    console.log(`  ${['error', 'warning', 'info', 'hint'][issue.severity]} ${issue.code} ` +
                `${issue.pointer ?? ''}: ${issue.message}`);
  if (numErrors > 0) failed = true;
}
process.exit(failed ? 1 : 0);
