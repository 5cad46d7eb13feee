#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// The attribution record, as the attribution service's conversion data carries it. Members the
// data lacks stay empty; members it has beyond these are ignored. `orig_cost` is read but
// nothing uses it.
struct AFConversionEntity {
  std::string media_source;
  std::string af_status;
  std::string campaign;
  std::string campaign_id;
  std::string af_c_id;
  std::string af_channel;
  std::string ad_id;
  std::string af_ad_id;
  std::string orig_cost;

  // Reads conversion data. Text that holds no value (empty, blanks, or JSON null) reads as
  // nothing. Text that is not JSON, or JSON that is not an object, or a member that holds an
  // object or a list, throws ConversionDataError. Numbers and booleans are taken in their JSON
  // text, null members stay empty.
  static std::optional<AFConversionEntity> Read(std::string_view conversionData);
};

class ConversionDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
