// Defines the bridge object's postMessage: sends one call message to the host and runs the
// call's success or error callback with the reply. Routes, in order of preference:
//   - where the web view answers script messages (the reply handler is named below), small
//     JSON calls are sent to that handler and its answer settles them;
//   - the web view's command endpoint, for raw bytes, large bodies, the channel fetch command,
//     and every call where there is no reply handler or it failed in this document;
//   - once the endpoint route has failed in this document, calls it would carry are posted
//     through window.ipc instead.
// The invoke key lives only in this closure, and is handed to no function that page code could
// have replaced or hooked: fetch, JSON.stringify and the reply handler's postMessage are taken
// before any page script runs, and the objects that carry the key are built without a prototype
// for page accessors to sit on.
(function () {
  const bridge = window.__TARNWICK_BRIDGE__;
  const osName = __TEMPLATE_os_name__;
  const protocolScheme = __TEMPLATE_protocol_scheme__;
  const fetchChannelDataCommand = __TEMPLATE_fetch_channel_data_command__;
  const invokeKey = __TEMPLATE_invoke_key__;
  // The key's field as it ends every call message's text.
  const invokeKeyField = `"invokeKey":${JSON.stringify(invokeKey)}}`;
  const replyHandlerName = __TEMPLATE_reply_handler__;
  const channelDataIdHeader = __TEMPLATE_channel_data_id_header__;
  const serializePayload = __RAW_process_ipc_message_fn__;
  const nativeFetch = window.fetch.bind(window);
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const promiseThen = Promise.prototype.then;
  const decodeUtf8 = TextDecoder.prototype.decode.bind(new TextDecoder());

  // A serialised body as text: long byte arrays leave it in its UTF-8 bytes.
  function textOf(data) {
    return data instanceof Uint8Array ? decodeUtf8(data) : data;
  }

  // A JSON body longer than this goes to the endpoint, which streams it, rather than through
  // the reply handler.
  const kReplyBodyLimit = 65536;

  // The reply handler's postMessage, bound before any page script runs; null where the web
  // view has none.
  const sendForReply = (() => {
    const handlers = replyHandlerName && window.webkit && window.webkit.messageHandlers;
    const handler = handlers ? handlers[replyHandlerName] : undefined;
    return handler && typeof handler.postMessage === 'function'
      ? handler.postMessage.bind(handler)
      : null;
  })();

  // Set when the endpoint route failed once; never cleared in this document.
  let endpointFailed = false;
  // Set when the reply handler refused a message; never cleared in this document.
  let replyFailed = false;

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

  function sendToEndpoint(message, serialized) {
    const { cmd, callback, error, payload, options } = message;
    const { contentType, data } = serialized || serializePayload(payload);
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
    const text = textOf(serializePayload(posted).data);
    try {
      window.ipc.postMessage(`${text.slice(0, -1)},${invokeKeyField}`);
    } catch (reason) {
      // Neither route reaches the program (its window is closing, say): the call fails instead
      // of waiting for ever.
      bridge.runCallback(error, `the command could not be delivered: ${reason}`);
    }
  }

  // The caller's options as the host reads them; as on the endpoint, the caller's headers
  // without those the bridge sets itself.
  function optionsText(options) {
    if (options === undefined || options === null) {
      return '{"headers":{}}';
    }
    const headers = callerHeaders(options && options.headers);
    return textOf(serializePayload({ ...options, headers }).data);
  }

  // Runs the callback that the reply names. A reply that is not text is no answer: the host
  // dropped the call, and the call waits, as on the other routes.
  function settleFromReply(message, reply) {
    const { callback, error } = message;
    if (typeof reply !== 'string') {
      return;
    }
    let answer;
    try {
      answer = parse(reply);
    } catch (reason) {
      bridge.runCallback(error, `the reply could not be read: ${reason}`);
      return;
    }
    const kind = answer[0];
    if (kind === 'fetch') {
      // Raw bytes wait on the host for one fetch on the endpoint.
      const headers = { __proto__: null };
      headers[channelDataIdHeader] = String(answer[1]);
      sendToEndpoint({ cmd: fetchChannelDataCommand, callback, error, payload: null,
                       options: { headers } });
      return;
    }
    bridge.runCallback(kind === 'ok' ? callback : error, answer[1]);
  }

  // The call message as the host reads a posted one, with the key added after page hooks
  // (toJSON, __toBridge__) have run on the payload and options.
  function messageText(message, payloadText) {
    const { cmd, callback, error, options } = message;
    return (
      `{"cmd":${stringify(cmd)},"callback":${stringify(callback)},"error":${stringify(error)},` +
      `"options":${optionsText(options)},` +
      `"payload":${payloadText === undefined ? '{}' : textOf(payloadText)},${invokeKeyField}`
    );
  }

  function sendThroughReplyHandler(message, payloadText) {
    let sent;
    try {
      sent = sendForReply(messageText(message, payloadText));
    } catch (reason) {
      sent = Promise.reject(reason);
    }
    promiseThen.call(
      sent,
      (reply) => settleFromReply(message, reply),
      (reason) => {
        // The engine refused the message (no handler in this document): the host never saw
        // it, so the same call goes to the endpoint, as do later ones.
        console.warn(
          'Tarnwick: the reply handler refused a call; ' +
            'this and later calls go through the command endpoint.',
          reason,
        );
        replyFailed = true;
        bridge.postMessage(message);
      },
    );
  }

  Object.defineProperty(bridge, 'postMessage', {
    value: (message) => {
      if (message.cmd === fetchChannelDataCommand) {
        sendToEndpoint(message);
        return;
      }
      let serialized;
      if (sendForReply && !replyFailed) {
        serialized = serializePayload(message.payload);
        const small =
          serialized.contentType === 'application/json' &&
          (serialized.data === undefined || serialized.data.length <= kReplyBodyLimit);
        if (small) {
          sendThroughReplyHandler(message, serialized.data);
          return;
        }
      }
      if (!endpointFailed) {
        sendToEndpoint(message, serialized);
      } else {
        sendAsPostedMessage(message);
      }
    },
  });
})();
