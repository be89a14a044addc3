// Database servers by name: what a login of its own ("SERVER NAME",
// "USER NAME", "PASSWORD") connects to. The host registers the embedded
// database it opened under the name its session parameters give; a
// database component or a second session that logs in itself opens a new
// engine connection on the same files. An optional check decides whether a
// user name and password may log in.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/db/Connection.h"

namespace db {

// Raises to refuse a login; the message must not repeat the password.
using TLoginCheck = std::function<void(const std::string& userName, const std::string& password)>;

// The name is matched without regard to case; registering it again replaces it.
void RegisterServer(const std::string& serverName, const ConnectOptions& options, TLoginCheck check = {});
void UnregisterServer(const std::string& serverName);
bool ServerRegistered(const std::string& serverName);

// A new connection to the server, its session's user being userName (when
// given). Unknown servers raise ORA-12154; a refused login ORA-01017.
std::shared_ptr<Connection> ConnectServer(const std::string& serverName, const std::string& userName,
                                          const std::string& password);

}  // namespace db
