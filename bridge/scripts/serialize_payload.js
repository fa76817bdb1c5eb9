// Turns a call payload into a request body and its content type. Binary data and arrays go as
// they are; everything else becomes JSON, with Maps, byte arrays and objects that know how to
// turn themselves into bridge values written out first.
//
// A long byte array is written by the typed array's own join rather than number by number
// through the replacer: the replacer leaves a mark where it goes, and the marks are then
// replaced by the numbers. Should the text hold the mark anywhere else (a page string equal to
// it), the count does not match and the payload is written the slow way instead.
(function serializePayload(payload) {
  if (payload instanceof ArrayBuffer || ArrayBuffer.isView(payload) || Array.isArray(payload)) {
    return { contentType: 'application/octet-stream', data: payload };
  }
  const mark = '\u0000tarnwick-byte-array\u0000';
  const kJoinMinimum = 256;
  function write(joined) {
    return JSON.stringify(payload, (_key, value) => {
      if (value instanceof Map) {
        return Object.fromEntries(value.entries());
      }
      if (value instanceof Uint8Array || value instanceof ArrayBuffer) {
        const bytes = value instanceof ArrayBuffer ? new Uint8Array(value) : value;
        if (joined && bytes.length >= kJoinMinimum) {
          joined.push(bytes);
          return mark;
        }
        return Array.from(bytes);
      }
      if (value !== null && typeof value === 'object' && '__toBridge__' in value) {
        return value['__toBridge__']();
      }
      return value;
    });
  }
  const joined = [];
  let data = write(joined);
  if (joined.length > 0) {
    const parts = data.split(JSON.stringify(mark));
    if (parts.length === joined.length + 1) {
      let text = parts[0];
      for (let i = 0; i < joined.length; ++i) {
        text += `[${joined[i].join(',')}]${parts[i + 1]}`;
      }
      data = text;
    } else {
      data = write(null);
    }
  }
  return { contentType: 'application/json', data };
})
