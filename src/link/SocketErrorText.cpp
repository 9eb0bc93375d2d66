/*
 * Builds log texts for failed socket and getaddrinfo calls from a caller prefix, an action, the
 * error's symbolic name and its description. Errno codes go through glibc's strerrorname_np and
 * strerrordesc_np; getaddrinfo codes go through a local name table and gai_strerror.
 */
#include "link/SocketErrorText.h"

#include <netdb.h>

#include <cstring>

namespace {

std::string Compose(const std::string& where, const std::string& action, const char* name,
                    const char* description) {
    std::string text = where + action + ", error code: " + name + " - " + description;
    // The period is added only when the description lacks one, so "Connection refused" ends
    // "refused." and is never doubled.
    if (text.empty() || text.back() != '.') text += '.';
    return text;
}

const char* AddressErrorName(int code) {
    switch (code) {
    case EAI_AGAIN: return "EAI_AGAIN";
    case EAI_BADFLAGS: return "EAI_BADFLAGS";
    case EAI_FAIL: return "EAI_FAIL";
    case EAI_FAMILY: return "EAI_FAMILY";
    case EAI_MEMORY: return "EAI_MEMORY";
    case EAI_NONAME: return "EAI_NONAME";
    case EAI_SERVICE: return "EAI_SERVICE";
    case EAI_SOCKTYPE: return "EAI_SOCKTYPE";
    case EAI_SYSTEM: return "EAI_SYSTEM";
    // Unlisted codes still get gai_strerror's description.
    default: return "UNKNOWN";
    }
}

}  // namespace

std::string SocketErrorText(const std::string& where, const std::string& action, int code) {
    // strerrorname_np and strerrordesc_np return fixed English texts and are thread-safe,
    // unlike strerror; receiver threads format errors too.
    const char* name = strerrorname_np(code);
    const char* description = strerrordesc_np(code);
    // Both lookups return null for a code with no known name, hence the fallbacks.
    return Compose(where, action, name ? name : "UNKNOWN",
                   description ? description : "Unknown error");
}

std::string AddressErrorText(const std::string& where, const std::string& action, int gaiCode,
                             int systemErrno) {
    // EAI_SYSTEM means the real cause is in errno, so the text is built from systemErrno as for a
    // socket call.
    if (gaiCode == EAI_SYSTEM) return SocketErrorText(where, action, systemErrno);
    return Compose(where, action, AddressErrorName(gaiCode), gai_strerror(gaiCode));
}
