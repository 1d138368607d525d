// Opens the built web site in headless Chromium and follows its links the way a visitor
// does: the frame set must load banner, menu and start page into their frames; every menu
// link, every month link and every type link must open an existing page in the main frame,
// and a type link must open the page of the type it names.
//
//   node site_browser.mjs SITE_DIR PREFIX
//
// CHROMIUM names the browser (else the chromium found on PATH).
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const [siteDir, prefix] = process.argv.slice(2);
if (!siteDir || !prefix) {
  console.error('usage: node site_browser.mjs SITE_DIR PREFIX');
  process.exit(2);
}
const executablePath =
  process.env.CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const pageUrl = (name) => pathToFileURL(path.join(siteDir, `${prefix}${name}.htm`)).href;

let passed = 0;
let failed = 0;
function check(ok, what) {
  if (ok) {
    passed++;
  } else {
    failed++;
    console.log(`FAILED: ${what}`);
  }
}

const STEP_MS = 15000;

async function links(frame) {
  return frame.$$eval('a', (as) =>
    as.map((a) => ({ href: a.href, target: a.getAttribute('target'), label: a.innerText.trim() })),
  );
}

// Clicks link |index| of |frame| and waits for the main frame to show |href|.
async function follow(frame, index, href, main) {
  const anchors = await frame.$$('a');
  await Promise.all([main.waitForURL(href, { timeout: STEP_MS }), anchors[index].click()]);
  await main.waitForLoadState('load', { timeout: STEP_MS });
}

// The text of the table page's title cell, without the preparation stamp.
async function tableTitle(main) {
  const text = await main.$eval('td', (td) => td.innerText).catch(() => '');
  return text.replace(/\s+\(Prepared [^)]*\)\s*$/, '').trim();
}

function exists(href) {
  return href.startsWith('file:') && existsSync(fileURLToPath(href));
}

const browser = await chromium.launch({
  executablePath,
  headless: true,
  args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--disable-quic', '--no-first-run', '--allow-file-access-from-files'],
  timeout: 60000,
});
try {
  const page = await browser.newPage();
  await page.goto(pageUrl(''), { waitUntil: 'load', timeout: STEP_MS });

  const banner = page.frame({ name: 'banner' });
  const contents = page.frame({ name: 'contents' });
  const main = page.frame({ name: 'main' });
  check(banner && contents && main, 'the frame set has the frames banner, contents and main');
  if (!(banner && contents && main)) throw new Error('frames missing');

  check(banner.url() === pageUrl('top'), `banner shows ${prefix}top.htm (${banner.url()})`);
  const bannerText = await banner.innerText('body');
  check(bannerText.includes('Korvex - '), `banner text "${bannerText}"`);
  check(contents.url() === pageUrl('left'), `menu shows ${prefix}left.htm (${contents.url()})`);
  check(main.url() === pageUrl('right'), `main frame starts at ${prefix}right.htm (${main.url()})`);
  check((await main.innerText('body')).includes('Please make selection from list to the left.'),
    'start page text');

  const menu = await links(contents);
  check(menu.length === 7, `the menu has 7 links (${menu.length})`);
  for (let i = 0; i < menu.length; i++) {
    const link = menu[i];
    check(link.target === 'main', `menu link "${link.label}" opens in the main frame`);
    if (!link.href.startsWith('file:')) {
      console.log(`note: menu link "${link.label}" leaves the site: ${link.href}`);
      continue;
    }
    check(exists(link.href), `menu link "${link.label}" names an existing page ${link.href}`);
    await follow(contents, i, link.href, main);
    check(main.url() === link.href, `menu link "${link.label}" opened ${main.url()}`);
    check((await main.$('body')) !== null, `page of "${link.label}" has a body`);
  }

  // The month list: each label "December 2025" opens the table titled "12/2025".
  const months = ['January', 'February', 'March', 'April', 'May', 'June', 'July', 'August',
    'September', 'October', 'November', 'December'];
  await main.goto(pageUrl('history'), { waitUntil: 'load', timeout: STEP_MS });
  const monthLinks = await links(main);
  check(monthLinks.length === 12, `the month list has 12 links (${monthLinks.length})`);
  for (let i = 0; i < monthLinks.length; i++) {
    const link = monthLinks[i];
    if (i > 0) await main.goto(pageUrl('history'), { waitUntil: 'load', timeout: STEP_MS });
    check(exists(link.href), `month link "${link.label}" names an existing page ${link.href}`);
    await follow(main, i, link.href, main);
    const [name, year] = link.label.split(' ');
    const want = `${months.indexOf(name) + 1}/${year}`;
    check((await tableTitle(main)) === want, `month "${link.label}" opened the table ${want}`);
  }

  // The type list: each link opens the page titled with the type it names.
  await main.goto(pageUrl('types'), { waitUntil: 'load', timeout: STEP_MS });
  const typeLinks = await links(main);
  check(typeLinks.length >= 2, `the type list has links (${typeLinks.length})`);
  for (let i = 0; i < typeLinks.length; i++) {
    const link = typeLinks[i];
    if (i > 0) await main.goto(pageUrl('types'), { waitUntil: 'load', timeout: STEP_MS });
    check(exists(link.href), `type link "${link.label}" names an existing page ${link.href}`);
    await follow(main, i, link.href, main);
    const title = await tableTitle(main);
    check(title === link.label, `type link "${link.label}" opened the page of "${title}"`);
  }
} catch (error) {
  failed++;
  console.log(`FAILED: ${error.message}`);
} finally {
  await browser.close();
}

console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
