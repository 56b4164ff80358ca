// Validates glTF files with the Khronos glTF validator (installed into
// tools/node/ by tools/setup.sh): prints one line per file with its counts and
// every error, and exits 1 when any file has an error or cannot be read.
// Usage: node tools/gltf_validate.js FILE.glb...
'use strict';
const fs = require('fs');
const path = require('path');
const validator = require(path.join(__dirname, 'node', 'node_modules', 'gltf-validator'));

async function check(file) {
  const report = await validator.validateBytes(new Uint8Array(fs.readFileSync(file)), {maxIssues: 50});
  const i = report.issues;
  console.log(`${file}: ${i.numErrors} errors, ${i.numWarnings} warnings, ${i.numInfos} infos`);
  for (const m of i.messages) if (m.severity === 0) console.log(`  ${m.code} ${m.pointer || ''}: ${m.message}`);
  return i.numErrors === 0;
}

(async () => {
  let ok = process.argv.length > 2;
  for (const file of process.argv.slice(2)) {
    try {
      ok = (await check(file)) && ok;
    } catch (e) {
      console.log(`${file}: ${e.message || e}`);
      ok = false;
    }
  }
  process.exit(ok ? 0 : 1);
})();
