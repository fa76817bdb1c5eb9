// Turns a call payload into a request body and its content type. Binary data and arrays go as
// they are; everything else becomes JSON, with Maps, byte arrays and objects that know how to
// turn themselves into bridge values written out first.
//
// A long byte array is not written number by number through the replacer: the replacer leaves a
// mark where it goes, and its numbers are then written as digits straight into the UTF-8 bytes
// of the text. Should the text hold the mark anywhere else (a page string equal to it), the count
// does not match and the payload is written the slow way instead. A text with byte arrays of
// kBytesBodyMinimum values or more stays in its UTF-8 bytes (a Uint8Array); any other is a string.
(() => {
  const mark = '\u0000tarnwick-byte-array\u0000';
  const kJoinMinimum = 256;
  const kBytesBodyMinimum = 65536;
  const encoder = new TextEncoder();
  const decoder = new TextDecoder();

  // Writes `[b0,b1,...]` into `out` at `at`; returns where it ended.
  function writeByteArray(out, at, bytes) {
    out[at++] = 0x5b;  // [
    for (let i = 0; i < bytes.length; i += 1) {
      const value = bytes[i];
      if (value >= 100) {
        const hundreds = (value / 100) | 0;
        const rest = value - hundreds * 100;
        const tens = (rest / 10) | 0;
        out[at++] = 0x30 + hundreds;
        out[at++] = 0x30 + tens;
        out[at++] = 0x30 + rest - tens * 10;
      } else if (value >= 10) {
        const tens = (value / 10) | 0;
        out[at++] = 0x30 + tens;
        out[at++] = 0x30 + value - tens * 10;
      } else {
        out[at++] = 0x30 + value;
      }
      out[at++] = 0x2c;  // ,
    }
    out[at - 1] = 0x5d;  // ] in place of the last comma (the arrays are never empty)
    return at;
  }

  // The text's parts around the marks, with the byte arrays written in between.
  function textWithByteArrays(parts, arrays) {
    const encoded = parts.map((part) => encoder.encode(part));
    let size = 0;
    let values = 0;
    for (const part of encoded) size += part.length;
    for (const bytes of arrays) {
      size += bytes.length * 4 + 1;  // at most three digits and a separator each, and '['
      values += bytes.length;
    }
    const out = new Uint8Array(size);
    let at = 0;
    for (let i = 0; i < encoded.length; i += 1) {
      out.set(encoded[i], at);
      at += encoded[i].length;
      if (i < arrays.length) at = writeByteArray(out, at, arrays[i]);
    }
    const text = out.subarray(0, at);
    return values >= kBytesBodyMinimum ? text : decoder.decode(text);
  }

  // An empty plain object, invoke's default payload, with nothing that would write it otherwise.
  function isBareEmptyObject(value) {
    return (
      value !== null &&
      typeof value === 'object' &&
      Object.getPrototypeOf(value) === Object.prototype &&
      !('toJSON' in value) &&
      !('__toBridge__' in value) &&
      Object.keys(value).length === 0
    );
  }

  const emptyObject = Object.freeze({ contentType: 'application/json', data: '{}' });

  return function serializePayload(payload) {
    if (payload instanceof ArrayBuffer || ArrayBuffer.isView(payload) || Array.isArray(payload)) {
      return { contentType: 'application/octet-stream', data: payload };
    }
    // The commonest payload goes without the writer's calls back into the page for each value.
    if (isBareEmptyObject(payload)) {
      return emptyObject;
    }
    function write(arrays) {
      return JSON.stringify(payload, (_key, value) => {
        if (value instanceof Map) {
          return Object.fromEntries(value.entries());
        }
        if (value instanceof Uint8Array || value instanceof ArrayBuffer) {
          const bytes = value instanceof ArrayBuffer ? new Uint8Array(value) : value;
          if (arrays && bytes.length >= kJoinMinimum) {
            arrays.push(bytes);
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
    const arrays = [];
    let data = write(arrays);
    if (arrays.length > 0) {
      const parts = data.split(JSON.stringify(mark));
      data = parts.length === arrays.length + 1 ? textWithByteArrays(parts, arrays) : write(null);
    }
    return { contentType: 'application/json', data };
  };
})()
