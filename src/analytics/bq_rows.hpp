#pragma once

#include <string>

// The analytics rows. Each is written as compact JSON with its members in declaration order,
// which is the order the analytics tables expect; "table" names the destination table.

// The install and attribution row.
struct BQBaseData {
  std::string table = "BaseData";
  std::string userIDGroup;
  std::string userid;
  std::string version;
  std::string appid;
  std::string firstVersion;
  std::string phoneModel;
  std::string systemLanguage;
  std::string installTime;
  std::string installationChannel;
  int ChannelType = 0;
  std::string CampaignId;
  std::string Channel;
  std::string af_c_id;
  std::string ad_id;
  std::string af_ad_id;
  std::string region;
  std::string levelGroup;

  std::string ToJson() const;
};

// The loading-stage row.
struct RecordLoading {
  std::string table = "RecordLoading";
  std::string userIDGroup;
  std::string userid;
  std::string gameid;
  int loadingStage = 0;
  int loadingTimes = 0;
  std::string appid;
  std::string region;
  std::string version;
  std::string firstversion;
  std::string phoneModel;
  std::string systemLanguage;
  int TaskGroup = 0;

  std::string ToJson() const;
};

// The error-log row.
struct TamselLog {
  std::string table = "tamsel_log";
  std::string userid;
  std::string appName;
  std::string appOS = "ANDROID";
  std::string errorType;
  std::string errorLog;
  std::string buildType;
  std::string version;

  std::string ToJson() const;
};
