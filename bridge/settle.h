// The last step of most commands: their result becomes the page's answer.
#pragma once

#include "base/result.h"
#include "bridge/page_call.h"

namespace tarnwick::bridge {

// Resolves the call with the result's value, or rejects it with the result's error text. Any
// thread, as the responder allows.
inline void settle(Responder& responder, const Result<Json>& result) {
  if (result) {
    responder.resolve(*result);
  } else {
    responder.reject(result.error());
  }
}

}  // namespace tarnwick::bridge
