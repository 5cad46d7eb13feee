#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace web {

// A form body as a browser posts it (application/x-www-form-urlencoded): fields in the order
// they were added, a name given twice sent twice.
class WWWForm {
 public:
  static constexpr std::string_view kContentType = "application/x-www-form-urlencoded";

  void AddField(std::string name, std::string value);
  // name=value pairs joined by "&", every byte but the unreserved ones percent-encoded.
  std::string Encode() const;

  const std::vector<std::pair<std::string, std::string>>& fields() const noexcept {
    return fields_;
  }

 private:
  std::vector<std::pair<std::string, std::string>> fields_;
};

}  // namespace web
