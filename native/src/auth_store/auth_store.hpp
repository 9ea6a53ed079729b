#pragma once
// The sign-in token in the user's Secret Service keyring (gnome-keyring, KWallet, ...): one item,
// service = the application identifier, account = "native-session". Never kept anywhere else.
//
// Every call blocks on D-Bus and is meant for the task pool, never the GTK main thread. Calls run one
// at a time in the order they take the module's lock, and each is bounded in time: a keyring that
// stops answering yields "Secure session storage is unavailable" instead of a stuck worker.
#include <functional>
#include <optional>
#include <string>

#include "core/result.hpp"

namespace brevanto::auth_store {

/** The stored token, or nullopt when there is no item. */
core::Result<std::optional<std::string>> read_auth_token();

/** Marks a read as started ahead of the page's first request and returns the blocking read itself,
 *  for the task pool. The next read_auth_token() takes its result (waiting for it if it is under
 *  way) instead of asking the keyring again, once; a store or clear since it began discards it, and
 *  a read that comes before the work starts simply reads for itself. */
std::function<void()> begin_auth_token_prefetch();

/** Creates the item or replaces its secret; the token is stored byte for byte, unvalidated. */
core::VoidResult store_auth_token(const std::string& token);

/** Deletes the item; a missing item is success. */
core::VoidResult clear_auth_token();

}  // namespace brevanto::auth_store
