#pragma once

#include <functional>
#include <string>

#include "platform/engine/routine.hpp"
#include "platform/web/www_form.hpp"

// Sends analytics rows to the analytics endpoint (AnalyticsEndpoint), once each and without
// retry: a row whose request fails is lost, with an info line "PutBQError: ..." in the log. Keeps
// two settings values, the install time ("Installdate") and today's load count
// ("LoadingTimes"). A static class; main thread only. Uploads run as routines on the shared
// MonoCoroutine, so they need a live engine and outlast whoever asked for them.
class BQReporter {
 public:
  BQReporter() = delete;

  using PutCallback = std::function<void(bool success, const std::string& json)>;
  using TextCallback = std::function<void(const std::string& text)>;
  using DeviceIdSource = std::function<std::string()>;

  // Reads an AFConversionEntity from the conversion data and sends a "BaseData" row; data that
  // reads as nothing sends nothing. Malformed data throws ConversionDataError.
  static void PutBaseData(const std::string& conversionData);
  static void PutRecordLoading(int stage);
  static void PutTamselLog(const std::string& errorLog);

  // Posts one row as the form field "row". The callback, when set, gets true and the row itself
  // (not the server's answer) once the server has answered; on failure only the log line is
  // written.
  static void Put(const std::string& json, const std::string& url, PutCallback callback);
  // Runs PostFormTask on the shared routine runner.
  static void PostForm(const std::string& pURL, const web::WWWForm& pForm, TextCallback pOnResponse,
                       TextCallback pOnError, int pTimeout);
  // Posts the form and waits for the answer: an HTTP error status or a connection error calls
  // pOnError with the request's error text, anything else pOnResponse with the answer's body.
  // pTimeout > 0 limits the whole request to that many seconds.
  static engine::Routine PostFormTask(std::string pURL, web::WWWForm pForm,
                                      TextCallback pOnResponse, TextCallback pOnError,
                                      int pTimeout);

  // "U_A" when the first two characters of the device id agree in the lowest bit of their
  // UTF-16 codes, "U_B" when they differ, "" for a device id of fewer than two characters.
  static std::string GetUserGroup();
  // The same test giving "L_A" or "L_B"; logs the sum of the two codes and the sum modulo 3.
  static std::string GetLevelGroup();
  // The stored install time; the first call stores the current local time and saves.
  static std::string GetInstalldateTime();
  // "Android_" followed by the application version.
  static std::string GetVersion();
  // Counts one application load in "LoadingTimes" and saves; an unreadable stored value is
  // left unchanged.
  static void SetLoadingTimes();
  static int GetLoadingTimes();

  // Where the device id comes from: by default the text under "TamselAndrodiDeviceId", made
  // from the device's unique identifier (and saved) when the key is absent. An empty source
  // puts the default back.
  static void SetDeviceIdSource(DeviceIdSource source);
  static std::string DeviceId();
};
