// The page's web notification interface, backed by the notification service. A notification
// becomes a notify call whose answer the page never sees; permission is never asked of the
// user: requestPermission asks the service, and `permission` reads what the document was last
// told. Runs at document creation, inside a function of its own.
const isWindows = __TEMPLATE_windows__;

function call(command, payload = {}, options) {
  return window.__TARNWICK_BRIDGE__.invoke(command, payload, options);
}

// `permission` takes new values only through setPermission.
let writeAllowed = false;
let permission = 'default';

function setPermission(value) {
  writeAllowed = true;
  try {
    window.Notification.permission = value;
  } finally {
    writeAllowed = false;
  }
}

// Usable with or without `new`; it returns nothing, so `new` gives an empty object. The title
// is written onto the caller's own options object, which is then frozen: passing the same
// object again throws a TypeError before anything is sent.
window.Notification = function (title, options) {
  'use strict';
  const notificationOptions = options || {};
  notificationOptions.title = title;
  Object.freeze(notificationOptions);
  call('plugin:notification|notify', { options: notificationOptions });
};

window.Notification.requestPermission = async function () {
  const answer = await call('plugin:notification|request_permission');
  setPermission(answer === 'prompt' || answer === 'prompt-with-rationale' ? 'default' : answer);
  return answer;
};

Object.defineProperty(window.Notification, 'permission', {
  enumerable: true,
  get: () => permission,
  set: (value) => {
    if (!writeAllowed) {
      throw new Error('Readonly property');
    }
    permission = value;
  },
});

// The first answer of the document: on the Windows desktop the page's own state decides, so
// nothing is sent and "denied" is stored before the page's scripts run.
async function isPermissionGranted() {
  if (permission !== 'default' || isWindows) {
    return permission === 'granted';
  }
  return call('plugin:notification|is_permission_granted');
}

isPermissionGranted().then((granted) => {
  setPermission(granted === null ? 'default' : granted ? 'granted' : 'denied');
});
