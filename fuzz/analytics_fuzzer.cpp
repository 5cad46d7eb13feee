// Outside texts of the analytics uploader: conversion data from the attribution service (read,
// then written into a row) and the stored "LoadingTimes" value. Any bytes are read or refused
// with ConversionDataError, and a row is always written.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "analytics/af_conversion_entity.hpp"
#include "analytics/bq_rows.hpp"
#include "analytics/loading_times.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    if (const auto entity = AFConversionEntity::Read(text)) {
      BQBaseData row;
      row.installationChannel = entity->media_source;
      row.CampaignId = entity->campaign_id.empty() ? entity->campaign : entity->campaign_id;
      row.Channel = entity->af_channel;
      row.af_c_id = entity->af_c_id;
      static_cast<void>(row.ToJson());
    }
  } catch (const ConversionDataError&) {
  }
  const engine::LocalDateTime now{.year = 2026, .month = 3, .day = 5, .hour = 8};
  static_cast<void>(loading_times::AfterOneLoad(text, now));
  static_cast<void>(loading_times::Count(text));
  return 0;
}
