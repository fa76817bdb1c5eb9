// Turns a call payload into a request body and its content type. Binary data and arrays go as
// they are; everything else becomes JSON, with Maps, byte arrays and objects that know how to
// turn themselves into bridge values written out first.
(function serializePayload(payload) {
  if (payload instanceof ArrayBuffer || ArrayBuffer.isView(payload) || Array.isArray(payload)) {
    return { contentType: 'application/octet-stream', data: payload };
  }
  const data = JSON.stringify(payload, (_key, value) => {
    if (value instanceof Map) {
      return Object.fromEntries(value.entries());
    }
    if (value instanceof Uint8Array) {
      return Array.from(value);
    }
    if (value instanceof ArrayBuffer) {
      return Array.from(new Uint8Array(value));
    }
    if (value !== null && typeof value === 'object' && '__toBridge__' in value) {
      return value['__toBridge__']();
    }
    return value;
  });
  return { contentType: 'application/json', data };
})
