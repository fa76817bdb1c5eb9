// Drag regions: pressing an element marked with the drag-region attribute moves the window,
// and a double press toggles maximise.
//   data-tarnwick-drag-region="deep"   the element and every descendant that is not clickable
//   data-tarnwick-drag-region          the element itself only (also the value "true")
//   data-tarnwick-drag-region="false"  never, and stops the search
const osName = __TEMPLATE_os_name__;
const attribute = 'data-tarnwick-drag-region';
const clickableTags = new Set(['A', 'BUTTON', 'INPUT', 'SELECT', 'TEXTAREA', 'LABEL', 'SUMMARY']);
const clickableRoles = new Set([
  'button',
  'link',
  'menuitem',
  'tab',
  'checkbox',
  'radio',
  'switch',
  'option',
]);

function isClickable(element) {
  if (clickableTags.has(element.tagName)) {
    return true;
  }
  const editable = element.getAttribute('contenteditable');
  if (editable !== null && editable !== 'false') {
    return true;
  }
  const tabIndex = element.getAttribute('tabindex');
  if (tabIndex !== null && tabIndex !== '-1') {
    return true;
  }
  return clickableRoles.has(element.getAttribute('role'));
}

// Walks the press's path from the target outwards; the first element that decides, decides.
function pressedInDragRegion(event) {
  const path = event.composedPath();
  for (let i = 0; i < path.length; i++) {
    const element = path[i];
    if (!(element instanceof HTMLElement)) {
      continue;
    }
    const value = element.getAttribute(attribute);
    if (value === null) {
      if (isClickable(element)) {
        return false;
      }
      continue;
    }
    if (value === 'false') {
      return false;
    }
    if (value === 'deep') {
      return true;
    }
    if (value === '' || value === 'true') {
      return i === 0;
    }
  }
  return false;
}

function invoke(command) {
  window.__TARNWICK_BRIDGE__.invoke(command);
}

if (osName === 'macos') {
  // A double press maximises on release, and only when the pointer has not moved.
  let pressX = 0;
  let pressY = 0;
  document.addEventListener('mousedown', (event) => {
    if (event.button !== 0 || event.detail !== 1 || !pressedInDragRegion(event)) {
      return;
    }
    pressX = event.clientX;
    pressY = event.clientY;
    event.preventDefault();
    event.stopImmediatePropagation();
    invoke('plugin:window|start_dragging');
  });
  document.addEventListener('mouseup', (event) => {
    if (event.button !== 0 || event.detail !== 2 || !pressedInDragRegion(event)) {
      return;
    }
    if (event.clientX === pressX && event.clientY === pressY) {
      invoke('plugin:window|internal_toggle_maximize');
    }
  });
} else {
  document.addEventListener('mousedown', (event) => {
    if (event.button !== 0 || (event.detail !== 1 && event.detail !== 2)) {
      return;
    }
    if (!pressedInDragRegion(event)) {
      return;
    }
    event.preventDefault();
    event.stopImmediatePropagation();
    invoke(
      event.detail === 2
        ? 'plugin:window|internal_toggle_maximize'
        : 'plugin:window|start_dragging',
    );
  });
}
