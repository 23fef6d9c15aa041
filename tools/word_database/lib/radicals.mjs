// The radical of a character, from the hanzi package's decompositions and
// radical list, checked against the radical strokes of hanzi-writer-data.
//
// hanzi-writer-data says which strokes form the radical but not which
// component that is. The component is found among the character's
// decomposition (the two-part split, followed down, and the radical split):
// a component of the radical list whose stroke count equals the number of
// radical strokes, the one whose place in writing order is nearest to the
// first radical stroke. A character without radical strokes that is itself
// on the radical list is its own radical; otherwise there is none.

import { createRequire } from 'node:module';

export function makeRadicalFinder(hanziDir, strokeData) {
  const require = createRequire(import.meta.url);
  const hanzi = require(hanziDir);
  const log = console.log;
  console.log = () => {};  // the package announces its loading steps
  hanzi.start();
  console.log = log;
  const radicalList = require(`${hanziDir}/lib/data/radicalListWithMeaning.js`).radicalListWithMeaning;
  const isRadical = (c) => Object.prototype.hasOwnProperty.call(radicalList, c);
  const strokeCount = (c) => strokeData.get(c)?.strokes.length ?? 0;

  // Components in writing order with their first stroke, from the two-part
  // split followed down; a component without stroke data ends the descent.
  function layout(zi, offset, depth, out) {
    if (depth > 4) return;
    const parts = hanzi.decompose(zi, 1)?.components ?? [];
    if (parts.length < 2) return;
    let at = offset;
    for (const p of parts) {
      const n = strokeCount(p);
      out.push({ c: p, at, n });
      if (n > 0) layout(p, at, depth + 1, out);
      at += n;
    }
  }

  function radicalOf(zi) {
    const data = strokeData.get(zi);
    if (!data) return null;
    const rad = data.radStrokes;
    if (!rad || rad.length === 0) return isRadical(zi) ? zi : null;
    if (rad.length === data.strokes.length && isRadical(zi)) return zi;
    const parts = [];
    layout(zi, 0, 0, parts);
    for (const c of hanzi.decompose(zi, 2)?.components ?? []) {
      if (!parts.some((p) => p.c === c)) parts.push({ c, at: -1, n: strokeCount(c) });
    }
    const first = Math.min(...rad);
    let best = null;
    let bestDistance = Infinity;
    for (const p of parts) {
      if (!isRadical(p.c) || p.n !== rad.length) continue;
      const d = p.at < 0 ? 500 : Math.abs(p.at - first);
      if (d < bestDistance) {
        bestDistance = d;
        best = p.c;
      }
    }
    return best;
  }

  return { radicalOf };
}
