// Size and start of the browser build, in headless Chromium on its software renderer:
//   - a first visit (empty cache) at 1080x1920: the bytes that cross the network (compressed,
//     headers included) and the time from the start of the page's load to the app's first
//     frame (the launcher's "first frame after" line), over several visits;
//   - a second visit (reload in the same browser): the bytes and the requests that still go
//     out, and the first frame again.
//
//   bench/web/run [VISITS]     (builds the site, serves it, runs this)
import { launchChromium } from '../../tests/web/chromium.mjs';

const siteURL = process.env.PENNYRISE_SITE_URL;
const visits = Number(process.argv[2] || 5);

async function visit(context, page, reload) {
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  let bytes = 0;
  let requests = 0;
  let fromCache = 0;
  cdp.on('Network.responseReceived', (e) => {
    if (e.response.fromDiskCache || e.response.fromServiceWorker) ++fromCache;
    else ++requests;
  });
  cdp.on('Network.requestServedFromCache', () => ++fromCache);
  cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
  if (reload) await page.reload(); else await page.goto(siteURL);
  await page.waitForFunction(() => window.pennyriseFirstFrameMs !== undefined, null, { timeout: 60000 });
  const firstFrameMs = await page.evaluate(() => window.pennyriseFirstFrameMs);
  await page.waitForTimeout(300);  // the last responses' ends
  await cdp.detach();
  return { bytes, requests, fromCache, firstFrameMs };
}

const browser = await launchChromium();
const first = [];
const second = [];
for (let i = 0; i < visits; ++i) {
  const context = await browser.newContext({ viewport: { width: 1080, height: 1920 } });
  // The time of the first frame's line, from the start of the page's load.
  await context.addInitScript(() => {
    const warn = console.warn;
    console.warn = function (...parts) {
      if (window.pennyriseFirstFrameMs === undefined && String(parts[0]).includes('first frame after')) {
        window.pennyriseFirstFrameMs = performance.now();
      }
      return warn.apply(this, parts);
    };
  });
  const page = await context.newPage();
  first.push(await visit(context, page, false));
  second.push(await visit(context, page, true));
  await context.close();
}
await browser.close();

const range = (values, digits) => {
  const lo = Math.min(...values);
  const hi = Math.max(...values);
  return lo === hi ? lo.toFixed(digits) : `${lo.toFixed(digits)} to ${hi.toFixed(digits)}`;
};
const mb = (v) => v / 1e6;
console.log(`| Visit (1080x1920, ${visits} times) | Bytes over the network | Requests to the server | First frame after the page's start |`);
console.log('|---|---|---|---|');
console.log(`| First (empty cache) | ${range(first.map((v) => mb(v.bytes)), 2)} MB | ${range(first.map((v) => v.requests), 0)} | ${range(first.map((v) => v.firstFrameMs / 1000), 2)} s |`);
console.log(`| Second (reload) | ${range(second.map((v) => v.bytes / 1e3), 1)} kB | ${range(second.map((v) => v.requests), 0)} (${range(second.map((v) => v.fromCache), 0)} from the cache) | ${range(second.map((v) => v.firstFrameMs / 1000), 2)} s |`);
