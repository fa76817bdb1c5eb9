// The bridge's own set-up, run as one function: the optional prototype freeze, the pattern,
// the dispatch function, the core members and the event delivery function, in that order.
(function () {
  __RAW_freeze_prototype__
  __RAW_pattern_script__
  __RAW_ipc_script__
  __RAW_core_script__
  __RAW_event_initialization_script__
})();
