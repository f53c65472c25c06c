// The JavaScript half of bench/formula_compare.sh: builds the sheet that
// formula_compare wrote into HyperFormula, which calculates while building,
// then changes A1 and lets it recalculate. Prints CPU times and the same
// checksum as formula_compare.
//   node formula_compare.js SHEET.tsv   (with hyperformula in NODE_PATH)
'use strict';
const fs = require('fs');
const { HyperFormula } = require('hyperformula');

function cpuSeconds(start) {
  const u = process.cpuUsage(start);
  return (u.user + u.system) / 1e6;
}

const rows = [];
let formulas = 0;
for (const line of fs.readFileSync(process.argv[2], 'utf8').split('\n')) {
  if (!line) continue;
  const [r, c, content] = line.split('\t');
  const row = Number(r), col = Number(c);
  while (rows.length <= row) rows.push([]);
  if (content.startsWith('=')) {
    rows[row][col] = content;
    ++formulas;
  } else {
    rows[row][col] = Number(content);
  }
}
for (const r of rows) for (let c = 0; c < 5; ++c) if (r[c] === undefined) r[c] = null;

function checksum(hf) {
  let sum = 0;
  const values = hf.getSheetValues(0);
  for (const r of values)
    for (let c = 1; c < r.length; ++c) {
      const v = r[c];
      if (typeof v === 'number') sum += v;
      else if (typeof v === 'string') sum += v.length;
    }
  return sum;
}

// Default settings, and with the column index HyperFormula offers for
// lookups (off by default).
for (const useColumnIndex of [false, true]) {
  let t = process.cpuUsage();
  const hf = HyperFormula.buildFromArray(rows, { licenseKey: 'gpl-v3', useColumnIndex });
  const build = cpuSeconds(t);
  const sum1 = checksum(hf);
  t = process.cpuUsage();
  hf.setCellContents({ sheet: 0, row: 0, col: 0 }, [[1000]]);
  const recalc = cpuSeconds(t);
  const sum2 = checksum(hf);
  console.log(`HyperFormula ${HyperFormula.version}${useColumnIndex ? ' (useColumnIndex)' : ''}: ` +
              `${formulas} formulas; build and calculate ${build.toFixed(3)} s, ` +
              `change A1 and recalculate ${recalc.toFixed(3)} s (CPU); ` +
              `checksums ${sum1.toFixed(0)} / ${sum2.toFixed(0)}`);
  hf.destroy();
}
