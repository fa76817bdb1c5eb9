// Pressing a drag region asks the host to move or maximise the window.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { kLimit, startHarness, waitFor } from './harness.mjs';

let harness;
let view;
before(async () => {
  harness = await startHarness();
});
after(async () => {
  await harness?.close();
});

async function windowCommands() {
  return (await harness.log()).window;
}

// Presses the element (found by id, inside the shadow host's tree for "shadow-child") with a
// synthetic mousedown; answers whether the drag script took the press and whether the page
// still saw it.
function press(id, { button = 0, detail = 1 } = {}) {
  return view.page.evaluate(([id, button, detail]) => {
    const element = id === 'shadow-child'
      ? document.getElementById('shadow-host').shadowRoot.getElementById(id)
      : document.getElementById(id);
    let pageSaw = false;
    const listener = () => { pageSaw = true; };
    window.addEventListener('mousedown', listener);
    const event = new MouseEvent('mousedown', {
      bubbles: true, cancelable: true, composed: true, button, detail,
    });
    element.dispatchEvent(event);
    window.removeEventListener('mousedown', listener);
    return { taken: event.defaultPrevented, pageSaw };
  }, [id, button, detail]);
}

test('the attribute values and clickable elements decide which presses drag', kLimit, async () => {
  view = await harness.openPage({ path: 'drag.html' });
  const cases = [
    ['deep', true],
    ['deep-child', true],
    ['deep-button', false],
    ['deep-tabbable', false],
    ['deep-untabbable', true],
    ['deep-role', false],
    ['deep-editable', false],
    ['deep-not-editable', true],
    ['stop', false],
    ['stop-child', false],
    ['other-child', true],  // an unknown value is passed over; the deep region decides
    ['shadow-child', true],
    ['bare', true],
    ['bare-child', false],
    ['true', true],
    ['true-child', false],
    ['bare-button', true],
    ['outside', false],
  ];
  const expectedDrags = cases.filter(([, drags]) => drags).length;
  for (const [id, drags] of cases) {
    assert.deepEqual(await press(id), { taken: drags, pageSaw: !drags }, id);
  }
  const commands = await waitFor(async () => {
    const seen = await windowCommands();
    return seen.length >= expectedDrags ? seen : null;
  }, 5000, 'drag commands');
  assert.deepEqual(commands, Array(expectedDrags).fill('start_dragging'));
});

test('only the primary button and click counts 1 and 2 count; 2 maximises', kLimit, async () => {
  view ??= await harness.openPage({ path: 'drag.html' });
  const before = (await windowCommands()).length;
  assert.deepEqual(await press('deep-child', { button: 2 }), { taken: false, pageSaw: true });
  assert.deepEqual(await press('deep-child', { detail: 3 }), { taken: false, pageSaw: true });
  assert.deepEqual(await press('deep-child', { detail: 0 }), { taken: false, pageSaw: true });
  assert.deepEqual(await press('deep-child', { detail: 2 }), { taken: true, pageSaw: false });
  const commands = await waitFor(async () => {
    const seen = (await windowCommands()).slice(before);
    return seen.length >= 1 ? seen : null;
  }, 5000, 'maximise command');
  assert.deepEqual(commands, ['internal_toggle_maximize']);
});

test('a real double click first drags, then toggles maximise', kLimit, async () => {
  view ??= await harness.openPage({ path: 'drag.html' });
  const before = (await windowCommands()).length;
  await view.page.dblclick('#bare-button');
  const commands = await waitFor(async () => {
    const seen = (await windowCommands()).slice(before);
    return seen.length >= 2 ? seen : null;
  }, 5000, 'double-click commands');
  // Two requests in flight at once: their arrival order is not fixed.
  assert.deepEqual(commands.sort(), ['internal_toggle_maximize', 'start_dragging']);
});
