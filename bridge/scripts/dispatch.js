// Defines the bridge object's ipc, which routes each call message according to the pattern
// object. The pattern is read once, when this script runs.
(function () {
  const bridge = window.__TARNWICK_BRIDGE__;
  const patternName = bridge.pattern.pattern;
  const isolationOrigin = __TEMPLATE_isolation_origin__;

  let route;
  if (patternName === 'brownfield') {
    route = (message) => bridge.postMessage(message);
  } else if (patternName === 'error') {
    route = () => {
      console.error('Tarnwick: a bridge pattern was found, but it is an error; call dropped.');
    };
  } else if (patternName === 'isolation') {
    // Relaying through a sandboxed isolation frame needs a host side this program does not have.
    route = () => {
      console.error(
        `Tarnwick: the isolation pattern (frame origin "${isolationOrigin}") is not supported; ` +
          'call dropped.',
      );
    };
  } else {
    route = () => {
      console.error(
        `Tarnwick: no understood bridge pattern was found ("${patternName}"); call dropped.`,
      );
    };
  }

  Object.defineProperty(bridge, 'ipc', { value: Object.freeze((message) => route(message)) });
})();
