// Links meant for a new window leave the program: a click on such a link is cancelled and the
// link is handed to the shell service's open command, which opens it in the user's default
// handler. Every other click is left alone. Installs no global. Runs at document creation,
// inside a function of its own.
const kOpenCommand = 'plugin:shell|open';
const kSchemes = ['http://', 'https://', 'mailto:', 'tel:'];

function call(command, payload = {}, options) {
  return window.__TARNWICK_BRIDGE__.invoke(command, payload, options);
}

// The innermost anchor holding the clicked node, or null.
function enclosingAnchor(node) {
  let element = node instanceof Element ? node : node && node.parentElement;
  while (element && !element.matches('a')) {
    element = element.parentElement;
  }
  return element || null;
}

// Whether the anchor's link is to open outside the program: an address of one of the schemes
// (exact, case-sensitive prefixes of the resolved href) and the target exactly "_blank".
function isTakenOver(anchor) {
  const href = anchor.href;
  if (typeof href !== 'string' || href === '') {
    return false;
  }
  return kSchemes.some((scheme) => href.startsWith(scheme)) && anchor.target === '_blank';
}

// Mouse buttons, modifier keys and an earlier cancellation by the page do not matter.
function onClick(event) {
  const anchor = enclosingAnchor(event.target);
  if (!anchor || !isTakenOver(anchor)) {
    return;
  }
  // Cancelled first, so the link never opens inside the program, even if the call throws.
  event.preventDefault();
  // Not awaited: a refusal shows only as an unhandled rejection in the console.
  call(kOpenCommand, { path: anchor.href });
}

// Tried once: a document without a body gets no listener.
function attach() {
  const body = document.querySelector('body');
  if (body) {
    body.addEventListener('click', onClick);
  }
}

if (document.readyState === 'complete' || document.readyState === 'interactive') {
  attach();
} else {
  window.addEventListener('DOMContentLoaded', attach, true);
}
