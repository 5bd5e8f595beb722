// Reads a command's arguments key by key; the first bad one stops the
// command with the bridge's "invalid args" text.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/CommandTypes.h"

namespace tevro {

class CommandArgs {
  public:
    // command: the name the error texts use ("secure_store_get", "read_file").
    CommandArgs(const CommandRequest& request, std::string command);

    std::string string(const char* key);
    std::vector<std::string> stringList(const char* key);
    // Absent or null: nothing; present with another type: an error.
    std::optional<std::string> optionalString(const char* key);
    std::optional<bool> optionalBool(const char* key);
    std::optional<double> optionalNumber(const char* key);
    // A nested object of options; absent or null gives an empty object.
    Json optionalObject(const char* key);
    // A bytes body, or an array of byte values / a base64 text under the key.
    QByteArray bytes(const char* key);

    // Refuses the argument under `key` for a reason found by the caller (a
    // member of an options object of the wrong type, say).
    void reject(const char* key, const std::string& reason) { fail(key, reason); }

    bool ok() const { return _error.empty(); }
    const std::string& error() const { return _error; }
    CommandReply failure() const { return CommandReply::failure(_error); }

  private:
    const Json* lookup(const char* key, bool required);
    void fail(const char* key, const std::string& reason);

    const CommandRequest& _request;
    std::string _command;
    std::string _error;
};

// The reader's words for a JSON value of the wrong type: "integer `5`",
// "string \"a\"", "null", "sequence", "map", "boolean `true`".
std::string describeUnexpected(const Json& value);
std::string invalidTypeReason(const Json& value, const char* expected);

}  // namespace tevro
