#pragma once
// SocketErrorText: the log text of a failed socket call, built as the calling class and
// method, the action, the platform's name of the error code and its one-line meaning,
// e.g. "NetworkNodeClient::ConnectToServer() - Error Connecting To Server, error code:
// ECONNREFUSED - Connection refused." Free functions, any thread.

#include <string>

// `where` is "Class::Method() - ", `action` e.g. "Error Binding Socket", `code` an errno value.
std::string SocketErrorText(const std::string& where, const std::string& action, int code);

// The same for a failed getaddrinfo(), whose codes are its own (EAI_*); EAI_SYSTEM
// falls back to `systemErrno`.
std::string AddressErrorText(const std::string& where, const std::string& action, int gaiCode,
                             int systemErrno);
