// `node pennyrise.js --run ...` (the browser build's module under node) writes byte for byte
// what the desktop's `pennyrise --run ...` writes, for a table of inputs: the same numbers as
// text, the same errors, the same exit codes.
//
//   PENNYRISE_DESKTOP=build/pennyrise PENNYRISE_WEB_APP=build-web/site/pennyrise.js \
//     node --test tests/web/modelRunTest.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';

const desktop = process.env.PENNYRISE_DESKTOP;
const webApp = process.env.PENNYRISE_WEB_APP;
if (!desktop || !webApp) throw new Error('set PENNYRISE_DESKTOP and PENNYRISE_WEB_APP');

const cases = [
  [],
  ['--format', 'json'],
  ['--raise', '5'],
  ['--inflation', '0', '--format', 'json'],
  ['--raise', '2.5', '--inflation', '7.25', '--salary', '31234.5', '--price', '1999.99'],
  ['--price', '0'],  // infinities and not-a-number in the purchasing power
  ['--price', '0', '--format', 'json'],
  ['--salary', '1e-300', '--price', '3e300'],
  ['--raise', '0.1', '--inflation', '-3.3333333333333335'],
  ['--raise', 'abc'],  // refused: the same message and exit code
  ['--format', 'xml'],
];

for (const args of cases) {
  test(`--run ${args.join(' ')}`, () => {
    const want = spawnSync(desktop, ['--run', ...args], { encoding: 'buffer' });
    const got = spawnSync(process.execPath, [webApp, '--run', ...args], { encoding: 'buffer' });
    assert.equal(got.status, want.status, `exit code; stderr: ${got.stderr}`);
    assert.equal(got.stderr.toString(), want.stderr.toString());
    assert.ok(got.stdout.equals(want.stdout),
      `stdout differs:\n--- desktop\n${want.stdout}\n--- browser build\n${got.stdout}`);
  });
}
