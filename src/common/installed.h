#pragma once

#include <type_traits>
#include <utility>

namespace tamblin::common {

// One installed service of each kind (the message sink, the clock, the dialog host, ...): the
// platform edge, the command-line tool or a test installs its own object, the core calls
// whichever is current. The installer keeps the object alive while it is installed.
template <typename Service>
class Installed {
 public:
  // The service installed now, or null.
  static Service* Current() { return current_; }
  // Installs `service` (null: none) and returns the one installed before.
  static Service* Install(Service* service) { return std::exchange(current_, service); }

 private:
  static inline Service* current_ = nullptr;
};

// Installs a service for its own lifetime and then puts back the one installed before. The
// service type is always named (ScopedInstall<MessageSink>), so an object is installed as the
// interface the core asks for, not as its own class.
template <typename Service>
class ScopedInstall {
 public:
  explicit ScopedInstall(std::type_identity_t<Service>* service)
      : previous_(Installed<Service>::Install(service)) {}
  ~ScopedInstall() { Installed<Service>::Install(previous_); }
  ScopedInstall(const ScopedInstall&) = delete;
  ScopedInstall& operator=(const ScopedInstall&) = delete;

 private:
  Service* previous_;
};

}  // namespace tamblin::common
