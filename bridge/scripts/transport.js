// Defines the bridge object's postMessage: sends one call message to the host and runs the
// call's success or error callback with the reply. Calls go to the web view's command endpoint;
// once that route has failed in this document, they are posted through window.ipc instead.
// The invoke key lives only in this closure, and is handed to no function that page code could
// have replaced or hooked: fetch and JSON.stringify are taken before any page script runs, and
// the objects that carry the key are built without a prototype for page accessors to sit on.
(function () {
  const bridge = window.__TARNWICK_BRIDGE__;
  const osName = __TEMPLATE_os_name__;
  const protocolScheme = __TEMPLATE_protocol_scheme__;
  const fetchChannelDataCommand = __TEMPLATE_fetch_channel_data_command__;
  const invokeKey = __TEMPLATE_invoke_key__;
  const serializePayload = __RAW_process_ipc_message_fn__;
  const nativeFetch = window.fetch.bind(window);
  const stringify = JSON.stringify;

  // Set when the endpoint route failed once; never cleared in this document.
  let endpointFailed = false;

  function endpointUrl(cmd) {
    const path = encodeURIComponent(cmd);
    if (osName === 'windows') {
      return `${protocolScheme}://ipc.localhost/${path}`;
    }
    return `ipc://localhost/${path}`;
  }

  function readReply(response) {
    const succeeded = response.headers.get('Tarnwick-Status') === 'ok';
    const contentType = (response.headers.get('Content-Type') || '').split(',')[0];
    let body;
    if (contentType === 'application/json') {
      body = response.json();
    } else if (contentType === 'text/plain') {
      body = response.text();
    } else {
      body = response.arrayBuffer();
    }
    return body.then((value) => ({ succeeded, value }));
  }

  // The caller's headers without those the bridge sets itself.
  const bridgeHeaders = [
    'Content-Type',
    'Tarnwick-Callback-Id',
    'Tarnwick-Error-Id',
    'Tarnwick-Key',
  ].map((name) => name.toLowerCase());
  function callerHeaders(given) {
    const headers = { __proto__: null };
    const entries = given instanceof Headers ? [...given] : Object.entries(given || {});
    for (const [name, value] of entries) {
      if (!bridgeHeaders.includes(String(name).toLowerCase())) {
        headers[name] = value;
      }
    }
    return headers;
  }

  function sendToEndpoint(message) {
    const { cmd, callback, error, payload, options } = message;
    const { contentType, data } = serializePayload(payload);
    const headers = callerHeaders(options && options.headers);
    headers['Content-Type'] = contentType;
    headers['Tarnwick-Callback-Id'] = String(callback);
    headers['Tarnwick-Error-Id'] = String(error);
    headers['Tarnwick-Key'] = invokeKey;
    const init = { __proto__: null, method: 'POST', body: data, headers };
    nativeFetch(endpointUrl(cmd), init)
      .then(readReply)
      .then(
        ({ succeeded, value }) => {
          bridge.runCallback(succeeded ? callback : error, value);
        },
        (reason) => {
          console.warn(
            'Tarnwick: the command endpoint could not be reached; ' +
              'this and later calls go through the posted-message route.',
            reason,
          );
          endpointFailed = true;
          sendAsPostedMessage(message);
        },
      );
  }

  function sendAsPostedMessage(message) {
    const { cmd, callback, error, payload, options } = message;
    let headers = options && options.headers;
    if (headers instanceof Headers) {
      headers = Object.fromEntries(headers);
    }
    const posted = {
      cmd,
      callback,
      error,
      options: { ...options, headers, customProtocolIpcBlocked: endpointFailed },
      payload,
    };
    // The key joins the text only after page hooks (toJSON, __toBridge__) have run.
    const text = serializePayload(posted).data;
    try {
      window.ipc.postMessage(`${text.slice(0, -1)},"invokeKey":${stringify(invokeKey)}}`);
    } catch (reason) {
      // Neither route reaches the program (its window is closing, say): the call fails instead
      // of waiting for ever.
      bridge.runCallback(error, `the command could not be delivered: ${reason}`);
    }
  }

  Object.defineProperty(bridge, 'postMessage', {
    value: (message) => {
      if (!endpointFailed || message.cmd === fetchChannelDataCommand) {
        sendToEndpoint(message);
      } else {
        sendAsPostedMessage(message);
      }
    },
  });
})();
