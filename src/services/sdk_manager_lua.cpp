/*
 * Lets Lua scripts use SdkManager and turns the tables they pass into the shapes its logging calls
 * take. A table first goes through Entries, which demands text keys and sorts by name; then
 * AnyValues builds a JSON object for custom events, or Texts builds string pairs for purchases.
 * The bound lambdas run these conversions while preparing the arguments, so a bad table throws
 * before the manager is called. ScriptHandle goes the other way and gives a script runtime its
 * value for a manager.
 */
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/lua/class_binding.hpp"
#include "services/sdk_manager.hpp"
#include "services/services_lua.hpp"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The name/value pairs of a script table, by name; a table's own order differs from run to
// run, so the order of the properties would too.
std::map<std::string, lua::Value> Entries(const lua::Table& table) {
  std::map<std::string, lua::Value> entries;
  // An empty table handle counts as no parameters, so both converters return an empty result for
  // it instead of failing.
  if (!table) return entries;
  table.ForEach([&entries](const lua::Value& key, const lua::Value& value) {
    if (key.type() != lua::Value::Type::String) {
      // Array-style entries end up here: { "a", "b" } has the integer keys 1 and 2, which could
      // not name a property.
      throw std::invalid_argument("event parameters are named by texts, not by a " +
                                  std::string(key.TypeName()));
    }
    entries.emplace(key.AsString(), value);
  });
  return entries;
}

// ordered_json keeps insertion order, so the sorted order of Entries survives into the output: { b
// = 1, a = true } becomes {"a":true,"b":1}.
nlohmann::ordered_json AnyValues(const lua::Table& table) {
  // Starting from an explicit object matters for an empty table: a default-constructed value would
  // be JSON null, not {}.
  nlohmann::ordered_json properties = nlohmann::ordered_json::object();
  for (const auto& [name, value] : Entries(table)) {
    switch (value.type()) {
      case lua::Value::Type::Boolean:
        properties[name] = value.AsBoolean();
        break;
      // Integers and floating-point numbers are separate cases so that a whole number is stored as
      // a JSON integer and does not pass through a double.
      case lua::Value::Type::Integer:
        properties[name] = value.AsInteger();
        break;
      case lua::Value::Type::Number:
        properties[name] = value.AsNumber();
        break;
      case lua::Value::Type::String:
        properties[name] = value.AsString();
        break;
      default:
        throw std::invalid_argument("event parameter " + name + " is a " +
                                    std::string(value.TypeName()) +
                                    "; a boolean, a number or a text was expected");
    }
  }
  return properties;
}

// Stricter than AnyValues, as numbers and booleans are not converted: { qty = "2" } gives the pair
// ("qty", "2"), while { qty = 2 } throws and names the parameter.
Pairs Texts(const lua::Table& table) {
  Pairs pairs;
  for (const auto& [name, value] : Entries(table)) {
    if (value.type() != lua::Value::Type::String) {
      throw std::invalid_argument("purchase parameter " + name + " is a " +
                                  std::string(value.TypeName()) + ", not a text");
    }
    pairs.emplace_back(name, value.AsString());
  }
  return pairs;
}

}  // namespace

// The messaging handlers take the event's sender first, as the SDK calls them; the message is
// given by its sender's text.
void RegisterSdkManager(lua::Registry& registry) {
  using M = SdkManager;
  lua::ClassBinding<M, engine::Behaviour>(registry, "SdkManager")
      .Method("MessagingInit", &M::MessagingInit)
      .Method("OnTokenReceived", [](M& manager, const lua::Value& /*sender*/,
                                    const std::string& token) { manager.OnTokenReceived(token); })
      .Method("OnMessageReceived", [](M& manager, const lua::Value& /*sender*/,
                                      const std::string& from) { manager.OnMessageReceived(from); })
      .Method("InitializeLua", &M::InitializeLua)
      .Method("logCustomEventTD",
              [](M& manager, const std::string& eventName, const lua::Table& customParams) {
                manager.logCustomEventTD(eventName, AnyValues(customParams));
              })
      .Method("logEventPurchaseTD",
              [](M& manager, const std::string& channel, const std::string& itemid,
                 const std::string& itemName, int usdPrice, int price, const std::string& currency,
                 bool isTest, bool isTrial, bool isScalp, const lua::Table& customParams,
                 const std::string& orderId) {
                // Differs from logEventPurchase below by the trailing orderId, which follows the
                // table in the script's argument order as well.
                manager.logEventPurchaseTD(channel, itemid, itemName, usdPrice, price, currency,
                                           isTest, isTrial, isScalp, Texts(customParams), orderId);
              })
      .Method("logCustomEvent",
              [](M& manager, const std::string& eventName, const std::string& eventId,
                 const lua::Table& customParams) {
                manager.logCustomEvent(eventName, eventId, AnyValues(customParams));
              })
      .Method("logEventPurchase",
              [](M& manager, const std::string& channel, const std::string& itemid,
                 const std::string& itemName, int usdPrice, int price, const std::string& currency,
                 bool isTest, bool isTrial, bool isScalp, const lua::Table& customParams) {
                manager.logEventPurchase(channel, itemid, itemName, usdPrice, price, currency,
                                         isTest, isTrial, isScalp, Texts(customParams));
              })
      .StaticField("First", &M::First)
      .Field("afCallback", &M::afCallback);
}

// Only the state is read from the reference, so which value it holds does not matter, only which
// runtime it came from. The manager is passed by address.
lua::Value ScriptHandle(const lua::Reference& anyValue, SdkManager& manager) {
  return lua::ObjectValue(anyValue.state(), &manager);
}
