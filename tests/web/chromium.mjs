// Debian's Chromium, headless, for the browser tests and the benchmark: found on the PATH (or
// named by PENNYRISE_CHROMIUM), driven by playwright-core from the folder PENNYRISE_NODE_MODULES
// names (tests/web/run installs it there), never a browser download of the driver's own.
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';

function chromiumPath() {
  if (process.env.PENNYRISE_CHROMIUM) return process.env.PENNYRISE_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', 'command -v "$0"', name], { encoding: 'utf8' }).trim();
    } catch {
      // not this name
    }
  }
  throw new Error('no chromium on the PATH (set PENNYRISE_CHROMIUM to its path)');
}

export async function launchChromium() {
  const modules = process.env.PENNYRISE_NODE_MODULES;
  if (!modules) throw new Error('PENNYRISE_NODE_MODULES is not set (tests/web/run sets it)');
  const { chromium } = createRequire(join(resolve(modules), 'driver.js'))('playwright-core');
  const args = [
    // The machine's network is closed: nothing of Chromium's own may try to go out.
    '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync',
    // WebGL on the CPU (SwiftShader): the page is our own, on this machine.
    '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
  ];
  // Chromium refuses to start as root with its sandbox on.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return chromium.launch({ executablePath: chromiumPath(), headless: true, args });
}
