// The path service's page data: the platform's path separator and list delimiter.
Object.defineProperty(window.__TARNWICK_BRIDGE__.plugins, 'path', {
  value: Object.freeze({ sep: __TEMPLATE_sep__, delimiter: __TEMPLATE_delimiter__ }),
});
