// Defines the bridge object's postMessage: sends one call message to the host and runs the
// call's success or error callback with the reply. Calls go to the web view's command endpoint;
// once that route has failed in this document, they are posted through window.ipc instead.
// The invoke key lives only in this closure.
(function () {
  const bridge = window.__TARNWICK_BRIDGE__;
  const osName = __TEMPLATE_os_name__;
  const protocolScheme = __TEMPLATE_protocol_scheme__;
  const fetchChannelDataCommand = __TEMPLATE_fetch_channel_data_command__;
  const invokeKey = __TEMPLATE_invoke_key__;
  const serializePayload = __RAW_process_ipc_message_fn__;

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

  function sendToEndpoint(message) {
    const { cmd, callback, error, payload, options } = message;
    const { contentType, data } = serializePayload(payload);
    const headers = new Headers((options && options.headers) || {});
    headers.set('Content-Type', contentType);
    headers.set('Tarnwick-Callback-Id', String(callback));
    headers.set('Tarnwick-Error-Id', String(error));
    headers.set('Tarnwick-Key', invokeKey);
    fetch(endpointUrl(cmd), { method: 'POST', body: data, headers })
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
    const posted = {
      cmd,
      callback,
      error,
      options: { ...options, customProtocolIpcBlocked: endpointFailed },
      payload,
      invokeKey,
    };
    window.ipc.postMessage(serializePayload(posted).data);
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
