#include "auth_store/auth_store.hpp"

#include <libsecret/secret.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "auth_store/auth_store_detail.hpp"
#include "core/app_context.hpp"
#include "core/log.hpp"

namespace brevanto::auth_store {
namespace {

constexpr const char* kUnavailable = "Secure session storage is unavailable";
constexpr const char* kBusy = "Secure storage is busy";
constexpr const char* kReadFailed = "Could not read your secure session. Unlock your system keychain and retry.";
constexpr const char* kSaveFailed = "Could not save your secure session";
constexpr const char* kClearFailed = "Could not clear your secure session";
constexpr const char* kAccount = "native-session";
constexpr const char* kLogTarget = "auth_store";

// Matched on service and account only, so an item that another Secret Service client wrote with the
// same two attributes is the same item to us.
const SecretSchema kSchema = {
    "org.freedesktop.Secret.Generic",
    SECRET_SCHEMA_DONT_MATCH_NAME,
    {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
     {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
     {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
};

// The D-Bus default reply timeout: long enough for a keyring started on demand by D-Bus activation,
// or for a service that asks the user to confirm access, short enough that a dead service frees the
// worker (and the calls queued behind it).
std::atomic<long long> g_timeout_ms{25000};

struct GObjectUnref {
  void operator()(gpointer p) const { g_object_unref(p); }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct HashTableUnref {
  void operator()(GHashTable* p) const { g_hash_table_unref(p); }
};
struct SecretValueUnref {
  void operator()(SecretValue* p) const { secret_value_unref(p); }
};
struct ItemListFree {
  void operator()(GList* p) const { g_list_free_full(p, g_object_unref); }
};
using ItemList = std::unique_ptr<GList, ItemListFree>;

/** A GError that frees itself. */
class ErrorSlot {
 public:
  ErrorSlot() = default;
  ErrorSlot(const ErrorSlot&) = delete;
  ErrorSlot& operator=(const ErrorSlot&) = delete;
  ~ErrorSlot() { g_clear_error(&error_); }
  GError** out() { return &error_; }
  bool set() const { return error_ != nullptr; }
  void log(std::string_view what) const {
    // The service's message names the failure (locked, no such name, ...); it never carries a secret.
    log::warn(kLogTarget, std::string(what) + ": " + (error_ ? error_->message : "no error detail"));
  }

 private:
  GError* error_ = nullptr;
};

/** Gives this thread a main context of its own for the duration of one operation, so the proxies'
 *  signal subscriptions never land on the GTK main loop, which could run them on another thread.
 *  Declared before the proxies, so it outlives them: disposing a proxy cancels its background
 *  refreshes, and their completions, queued here, still hold references (to the proxies and the
 *  bus connection) until they are dispatched. */
class ThreadContext {
 public:
  ThreadContext() : context_(g_main_context_new()) { g_main_context_push_thread_default(context_); }
  ThreadContext(const ThreadContext&) = delete;
  ThreadContext& operator=(const ThreadContext&) = delete;
  ~ThreadContext() {
    while (g_main_context_iteration(context_, FALSE)) {
    }
    g_main_context_pop_thread_default(context_);
    g_main_context_unref(context_);
  }

 private:
  GMainContext* context_;
};

/** A cancellable that a watchdog thread cancels once the time is up. libsecret's sync calls (prompts
 *  included) and GDBus honour it, so a service that never answers cannot hold the worker. */
class Deadline {
 public:
  explicit Deadline(std::chrono::milliseconds limit)
      : cancellable_(g_cancellable_new()), watchdog_([this, limit] {
          std::unique_lock lock(mutex_);
          if (!done_cv_.wait_for(lock, limit, [this] { return done_; })) {
            expired_ = true;
            g_cancellable_cancel(cancellable_);
          }
        }) {}
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;
  ~Deadline() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    done_cv_.notify_all();
    watchdog_.join();
    g_object_unref(cancellable_);
  }

  GCancellable* cancellable() const { return cancellable_; }
  bool expired() {
    std::lock_guard lock(mutex_);
    return expired_;
  }

 private:
  GCancellable* cancellable_;
  std::mutex mutex_;
  std::condition_variable done_cv_;
  bool done_ = false;
  bool expired_ = false;
  std::thread watchdog_;  // last: starts once the members it reads exist
};

/** UTF-8 check that accepts U+0000, which a token text may carry (g_utf8_validate stops at NUL). */
bool is_utf8(const char* data, std::size_t size) {
  std::size_t start = 0;
  while (start < size) {
    const void* nul = std::memchr(data + start, '\0', size - start);
    const std::size_t end = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - data) : size;
    if (end > start && !g_utf8_validate_len(data + start, end - start, nullptr)) return false;
    start = end + 1;
  }
  return true;
}

using Operation = std::function<core::VoidResult(SecretService*, GHashTable*, GCancellable*)>;

/** Opens the Secret Service (the keychain handle) and runs one operation on the token's item. A
 *  failure to reach the service, or running out of time, is "unavailable"; anything else is the
 *  operation's own text. */
core::VoidResult with_item(const Operation& operation) {
  ThreadContext thread_context;
  Deadline deadline(detail::operation_timeout());

  // No SECRET_SERVICE_LOAD_COLLECTIONS: the operations address items by attributes only. The
  // session (OpenSession) is what fails when nothing owns the Secret Service name.
  ErrorSlot open_error;
  GObjectPtr<SecretService> service(secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_OPEN_SESSION,
                                                             deadline.cancellable(), open_error.out()));
  if (!service) {
    open_error.log("cannot open the Secret Service");
    return core::error(kUnavailable);
  }

  const std::string identifier = core::PackageInfo{}.identifier;
  std::unique_ptr<GHashTable, HashTableUnref> attributes(
      secret_attributes_build(&kSchema, "service", identifier.c_str(), "account", kAccount, nullptr));
  if (!attributes) return core::error(kUnavailable);

  core::VoidResult result = operation(service.get(), attributes.get(), deadline.cancellable());
  if (!result.ok() && deadline.expired()) {
    log::warn(kLogTarget, "the Secret Service did not answer in time");
    return core::error(kUnavailable);
  }
  return result;
}

}  // namespace

namespace detail {

core::VoidResult with_access(const std::function<core::VoidResult()>& operation) {
  // Created on first use and never destroyed, so a call racing process exit still finds it.
  static auto* access = new std::mutex;
  static bool poisoned = false;  // guarded by *access

  std::lock_guard lock(*access);
  if (poisoned) return core::error(kBusy);
  try {
    return operation();
  } catch (...) {
    // A failure half-way through leaves no guarantee about the keyring's state as this module last
    // saw it; later calls refuse rather than guess.
    poisoned = true;
    log::warn(kLogTarget, "a keyring operation failed unexpectedly; secure storage stays busy");
    return core::error(kUnavailable);
  }
}

std::chrono::milliseconds operation_timeout() { return std::chrono::milliseconds(g_timeout_ms.load()); }

void set_operation_timeout(std::chrono::milliseconds timeout) { g_timeout_ms.store(timeout.count()); }

}  // namespace detail

namespace {

core::Result<std::optional<std::string>> read_from_keyring() {
  std::optional<std::string> token;
  core::VoidResult result = detail::with_access([&]() -> core::VoidResult {
    return with_item([&](SecretService* service, GHashTable* attributes, GCancellable* cancellable) -> core::VoidResult {
      // Deliberately without SECRET_SEARCH_UNLOCK: a locked keyring is reported, never unlocked
      // through a prompt from a background task. The user unlocks it and retries.
      ErrorSlot error;
      ItemList items(secret_service_search_sync(
          service, &kSchema, attributes, static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS),
          cancellable, error.out()));
      if (error.set()) {
        error.log("cannot search the keyring");
        return core::error(kReadFailed);
      }

      // Normally there is one item. Should several match (another client, another collection), the
      // most recently written readable one is the current token.
      bool unreadable = false;
      SecretItem* newest = nullptr;
      std::unique_ptr<SecretValue, SecretValueUnref> newest_value;
      for (GList* l = items.get(); l; l = l->next) {
        auto* item = static_cast<SecretItem*>(l->data);
        std::unique_ptr<SecretValue, SecretValueUnref> value(secret_item_get_locked(item) ? nullptr
                                                                                           : secret_item_get_secret(item));
        if (!value) {
          unreadable = true;
          continue;
        }
        if (!newest || secret_item_get_modified(item) >= secret_item_get_modified(newest)) {
          newest = item;
          newest_value = std::move(value);
        }
      }
      if (!newest_value) {
        if (unreadable) {
          log::warn(kLogTarget, "the token's item is locked");
          return core::error(kReadFailed);
        }
        return core::ok();  // no item
      }

      gsize size = 0;
      const gchar* bytes = secret_value_get(newest_value.get(), &size);
      if (!is_utf8(bytes, size)) {
        log::warn(kLogTarget, "the token's item does not hold UTF-8 text");
        return core::error(kReadFailed);
      }
      token.emplace(bytes, size);
      return core::ok();
    });
  });
  if (!result.ok()) return core::error(result.error());
  return token;
}

// One read of the token made at start-up, before the page asks for it, so the first screen does not
// wait for a keyring round trip. It is handed out once; a store or clear in between makes it stale.
struct Prefetch {
  enum class State { Idle, Queued, Running, Ready };
  std::mutex mutex;
  std::condition_variable done;
  State state = State::Idle;
  std::uint64_t writes = 0;  // stores and clears so far
  std::optional<core::Result<std::optional<std::string>>> result;
};

Prefetch& prefetch() {
  static auto* p = new Prefetch;  // never destroyed: a worker may still finish during exit
  return *p;
}

void note_write() {
  Prefetch& p = prefetch();
  std::lock_guard lock(p.mutex);
  ++p.writes;
  if (p.state == Prefetch::State::Ready) {
    p.state = Prefetch::State::Idle;
    p.result.reset();
  }
}

}  // namespace

std::function<void()> begin_auth_token_prefetch() {
  Prefetch& p = prefetch();
  {
    std::lock_guard lock(p.mutex);
    if (p.state == Prefetch::State::Running || p.state == Prefetch::State::Queued) return [] {};
    p.state = Prefetch::State::Queued;
    p.result.reset();
  }
  return [] {
    Prefetch& p = prefetch();
    std::uint64_t writes_before = 0;
    {
      std::lock_guard lock(p.mutex);
      // A read that came first took over; there is nothing left to prefetch for.
      if (p.state != Prefetch::State::Queued) return;
      p.state = Prefetch::State::Running;
      writes_before = p.writes;
    }
    auto read = read_from_keyring();
    {
      std::lock_guard lock(p.mutex);
      if (p.writes == writes_before) {
        p.result = std::move(read);
        p.state = Prefetch::State::Ready;
      } else {
        p.state = Prefetch::State::Idle;
      }
    }
    p.done.notify_all();
  };
}

core::Result<std::optional<std::string>> read_auth_token() {
  Prefetch& p = prefetch();
  {
    std::unique_lock lock(p.mutex);
    if (p.state == Prefetch::State::Queued) p.state = Prefetch::State::Idle;
    // The prefetch is bounded by the same deadline as any read, so this wait is too.
    p.done.wait(lock, [&p] { return p.state != Prefetch::State::Running; });
    if (p.state == Prefetch::State::Ready) {
      p.state = Prefetch::State::Idle;
      auto taken = std::move(*p.result);
      p.result.reset();
      return taken;
    }
  }
  return read_from_keyring();
}

core::VoidResult store_auth_token(const std::string& token) {
  note_write();
  return detail::with_access([&]() -> core::VoidResult {
    return with_item([&](SecretService* service, GHashTable* attributes, GCancellable* cancellable) -> core::VoidResult {
      // CreateItem on the default collection, replacing the item with the same attributes. Not
      // secret_service_store_sync: on a locked collection it asks for an unlock prompt (and with no
      // default collection for a new-keyring prompt), which a background task must not raise and
      // which the deadline would cut short while the user types. A locked keyring fails as for read.
      ErrorSlot error;
      GObjectPtr<SecretCollection> collection(
          secret_collection_for_alias_sync(service, "default", SECRET_COLLECTION_NONE, cancellable, error.out()));
      if (!collection) {
        error.log("no default keyring to store the token in");
        return core::error(kSaveFailed);
      }

      // With an explicit length the value keeps every byte, NULs included; the copy lives in
      // libsecret's non-swappable memory.
      std::unique_ptr<SecretValue, SecretValueUnref> value(
          secret_value_new(token.data(), static_cast<gssize>(token.size()), "text/plain"));
      const std::string label = core::PackageInfo{}.identifier + " " + kAccount;
      GObjectPtr<SecretItem> item(secret_item_create_sync(collection.get(), &kSchema, attributes, label.c_str(),
                                                          value.get(), SECRET_ITEM_CREATE_REPLACE, cancellable,
                                                          error.out()));
      if (!item) {
        error.log("cannot store the token");
        return core::error(kSaveFailed);
      }
      return core::ok();
    });
  });
}

core::VoidResult clear_auth_token() {
  note_write();
  return detail::with_access([&]() -> core::VoidResult {
    return with_item([&](SecretService* service, GHashTable* attributes, GCancellable* cancellable) -> core::VoidResult {
      // Not secret_service_clear_sync: it skips items in a locked collection and still answers "nothing
      // to delete", so a sign-out would report success while the token stays in the keyring. Every
      // matching item, locked or not, is deleted here, and a refusal is reported.
      ErrorSlot search_error;
      ItemList items(
          secret_service_search_sync(service, &kSchema, attributes, SECRET_SEARCH_ALL, cancellable, search_error.out()));
      if (search_error.set()) {
        search_error.log("cannot search the keyring");
        return core::error(kClearFailed);
      }
      for (GList* l = items.get(); l; l = l->next) {
        ErrorSlot error;
        if (!secret_item_delete_sync(static_cast<SecretItem*>(l->data), cancellable, error.out())) {
          error.log("cannot delete the token");
          return core::error(kClearFailed);
        }
      }
      return core::ok();
    });
  });
}

}  // namespace brevanto::auth_store
