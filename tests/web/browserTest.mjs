// The browser build in a real browser: Debian's Chromium, headless on its software renderer,
// driven by playwright-core. The site is served on 127.0.0.1 as a static host would serve it.
//
//   node --test tests/web/browserTest.mjs     with PENNYRISE_SITE_URL set (tests/web/run does)
//
// One visitor walks the app as the desktop's real-window tests do: agree, the main menu, the
// model screen, the help tour to "Got it!", a run to "10 yrs" read back from the app's own
// display tree (window.pennyriseTree()), Ctrl+E as a download; then a reload finds the tour
// gone, since the documents folder kept helpShown. A phone's touches open the menu too. The
// console stays free of errors throughout.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { launchChromium } from './chromium.mjs';

const siteURL = process.env.PENNYRISE_SITE_URL;
if (!siteURL) throw new Error('PENNYRISE_SITE_URL is not set (tests/web/run sets it)');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

let browser;
let visitor;
const problems = [];  // console errors and uncaught page errors, with the page they came from

function watch(page, who) {
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`${who}: console error: ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push(`${who}: page error: ${error.message}`));
}

async function tree(page) {
  return page.evaluate(() => (window.pennyriseTree ? window.pennyriseTree() : null));
}

// The first shown object on `scene` whose `key` ("name" or "text") is `value`, as the app's
// tree has it, waited for.
async function waitShown(page, scene, key, value, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  let last = null;
  while (Date.now() < end) {
    last = await tree(page);
    const object = last && last.scene === scene && last.objects.find((o) => o.shown && o[key] === value);
    if (object) return { object, content: last.content };
    await sleep(100);
  }
  throw new Error(`${key} "${value}" was never shown on ${scene} (last scene: ${last && last.scene})`);
}

// Where an object of the tree lies on the page: the content is letterboxed into the canvas.
async function pagePoint(page, found) {
  const rect = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.x, y: r.y, w: r.width, h: r.height };
  });
  const [contentW, contentH] = found.content;
  const scale = Math.min(rect.w / contentW, rect.h / contentH);
  const left = rect.x + (rect.w - contentW * scale) / 2;
  const top = rect.y + (rect.h - contentH * scale) / 2;
  const [x0, y0, x1, y1] = found.object.bounds;
  return { x: left + ((x0 + x1) / 2) * scale, y: top + ((y0 + y1) / 2) * scale };
}

async function click(page, found) {
  const { x, y } = await pagePoint(page, found);
  await page.mouse.click(x, y);
}

function textOf(t, name) {
  const object = t.objects.find((o) => o.name === name);
  return object ? object.text : undefined;
}

before(async () => {
  browser = await launchChromium();
  const context = await browser.newContext({ viewport: { width: 1080, height: 1920 }, acceptDownloads: true });
  visitor = await context.newPage();
  watch(visitor, 'desktop visitor');
  await visitor.goto(siteURL);
});

after(async () => {
  if (browser) await browser.close();
});

test('the page starts the app at the size of its window and shows the quotation', async () => {
  await waitShown(visitor, 'quoteScene', 'name', 'quotation');
  const t = await tree(visitor);
  assert.deepEqual(t.content, [1080, 1920]);
  const canvas = await visitor.evaluate(() => {
    const c = document.getElementById('canvas');
    return [c.width, c.height];
  });
  assert.deepEqual(canvas, [1080, 1920], 'the canvas has the window\'s pixels');
});

test('agree, the main menu and the model screen with its help tour to "Got it!"', async () => {
  await click(visitor, await waitShown(visitor, 'splash_notAgreed', 'text', 'AGREE & CONTINUE'));
  await click(visitor, await waitShown(visitor, 'mainMenu', 'text', 'the Model'));
  for (let page = 1; page <= 3; ++page) {
    const next = await waitShown(visitor, 'modelScene', 'name', 'nextChevron');
    await sleep(700);  // a page takes no click in its first half second
    await click(visitor, next);
    await sleep(300);
  }
  const gotIt = await waitShown(visitor, 'modelScene', 'text', 'Got it!');
  await sleep(700);
  await click(visitor, gotIt);
});

test('play runs to "10 yrs" and the diagram reads 45,159, 54,792 and 82', async () => {
  await sleep(700);  // the tour fades out
  await click(visitor, await waitShown(visitor, 'modelScene', 'name', 'playIcon'));
  await waitShown(visitor, 'modelScene', 'text', '10 yrs', 30000);
  const t = await tree(visitor);
  assert.equal(textOf(t, 'salary.valueText'), '45,159');
  assert.equal(textOf(t, 'price.valueText'), '54,792');
  assert.equal(textOf(t, 'purchasingPower.valueText'), '82');
});

test('Ctrl+E downloads the run as a CSV file', async () => {
  const downloaded = visitor.waitForEvent('download', { timeout: 10000 });
  await visitor.keyboard.press('Control+e');
  const download = await downloaded;
  assert.match(download.suggestedFilename(), /^run-\d{8}-\d{6}(-\d+)?\.csv$/);
  const lines = readFileSync(await download.path(), 'utf8').split('\n');
  assert.ok(lines[0].startsWith('Year,Salary ($ per year),'), lines[0]);
  assert.equal(lines.length, 43, 'a header, 41 rows and the last line\'s end');
});

test('after a reload the documents folder still holds helpShown: no tour', async () => {
  await visitor.waitForFunction(() => window.Module && window.Module.documentsSaved(), null,
    { timeout: 10000 });
  await visitor.reload();
  await click(visitor, await waitShown(visitor, 'mainMenu', 'text', 'the Model'));
  await waitShown(visitor, 'modelScene', 'name', 'playIcon');
  await sleep(1500);  // long enough for a tour to have opened
  const t = await tree(visitor);
  const tour = t.objects.filter((o) => o.shown && (o.name === 'nextChevron' || o.text === 'Got it!'));
  assert.deepEqual(tour, [], 'the tour opened again');
});

test('on a phone, touches work as the mouse does', async () => {
  const phone = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  });
  const page = await phone.newPage();
  watch(page, 'phone visitor');
  await page.goto(siteURL);
  const agree = await waitShown(page, 'splash_notAgreed', 'text', 'AGREE & CONTINUE', 30000);
  assert.deepEqual(agree.content, [1170, 2532], 'the content has the phone\'s pixels');
  const at = await pagePoint(page, agree);
  await page.touchscreen.tap(at.x, at.y);
  await waitShown(page, 'mainMenu', 'text', 'the Model');
  await phone.close();
});

test('the console stayed free of errors', () => {
  assert.deepEqual(problems, []);
});
