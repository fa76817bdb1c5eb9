// Which COM apartment the calling thread is in, for the tests of the apartments the program's
// threads enter. Windows only.
#pragma once

#include <objbase.h>

namespace tarnwick::win32::probe {

inline constexpr int kNoApartment = -1;

// APTTYPE_STA (the main one too) or APTTYPE_MTA; kNoApartment for a thread without COM of its own,
// also in a process that has a multithreaded apartment.
inline int apartment_here() {
  APTTYPE type{};
  APTTYPEQUALIFIER qualifier{};
  if (FAILED(CoGetApartmentType(&type, &qualifier)))
    return kNoApartment;
  if (type == APTTYPE_MTA && qualifier == APTTYPEQUALIFIER_IMPLICIT_MTA)
    return kNoApartment;
  return type == APTTYPE_MAINSTA ? APTTYPE_STA : type;
}

}  // namespace tarnwick::win32::probe
