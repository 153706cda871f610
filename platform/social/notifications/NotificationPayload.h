#pragma once
// The intent data of a local notification: the extra data's entries written as key "=" value,
// joined with ",", in insertion order, without escaping. The game reads it back when a
// notification arrives while it runs; the text comes from outside (the system hands it back),
// so the decoder takes any text: a piece without "=" or with a key already seen is skipped and
// logged (the first key wins). The encoder leaves out, logged, what the decoder could not read
// back: entries whose key or value holds "," or "=", and empty or repeated keys.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pitlune::notifications {

using NotificationData = std::vector<std::pair<std::string, std::string>>;
using PayloadLog = std::function<void(const std::string&)>;

std::string DictToString(const NotificationData& dictionary, const PayloadLog& log = {});
NotificationData StringToDict(std::string_view extraData, const PayloadLog& log = {});

// The value of the key, or none.
const std::string* FindValue(const NotificationData& data, std::string_view key);

}  // namespace pitlune::notifications
