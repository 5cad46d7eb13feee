#include <fmt/format.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "commands.hpp"
#include "platform/engine/texture.hpp"
#include "render/effect_preview.hpp"

namespace pilewise_cli {
namespace {

constexpr std::uintmax_t kMaxImageBytes = std::uintmax_t{256} << 20;

std::string Help() {
  std::string text =
      "Apply one render effect to a PNG or JPEG image, as the effect's render feature would on\n"
      "a camera of the image's size, and write the result as a PNG: the camera's picture for\n"
      "bloom, wave and camera-offset, the blur's own result texture for dual-kawase (half\n"
      "size), gaussian and bokeh (square, the image's width both ways). Settings start at\n"
      "their defaults; --set changes one (colours as r,g,b,a and positions as x,y). --frames N\n"
      "moves the wave's front on by N/60. Exit 2 for an unknown effect or property, a value of\n"
      "the wrong type or too large, or an image that cannot be read.\n"
      "Effects and their properties:\n";
  for (const auto& effect : effects::EffectNames()) {
    std::string properties;
    for (const auto& p : effects::EffectProperties(effect)) {
      properties += (properties.empty() ? "" : ", ") + p;
    }
    text += fmt::format("  {}: {}\n", effect, properties);
  }
  return text;
}

int Render(const std::string& input, const effects::EffectRequest& request,
           const std::string& out) {
  std::error_code error;
  const auto size = std::filesystem::file_size(input, error);
  if (error || size > kMaxImageBytes) {
    std::fprintf(stderr, "pilewise render: cannot read %s%s\n", input.c_str(),
                 error ? "" : " (over 256 MiB)");
    return 2;
  }
  std::ifstream file(input, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), {});
  engine::Texture2D image(0, 0);
  if (!file.good() && !file.eof()) {
    std::fprintf(stderr, "pilewise render: cannot read %s\n", input.c_str());
    return 2;
  }
  if (!image.LoadImage(bytes)) {
    std::fprintf(stderr, "pilewise render: %s is not a PNG or JPEG image\n", input.c_str());
    return 2;
  }
  std::shared_ptr<engine::Texture2D> picture;
  try {
    picture = effects::ApplyEffect(image, request);
  } catch (const effects::EffectRequestError& bad) {
    std::fprintf(stderr, "pilewise render: %s\n", bad.what());
    return 2;
  }
  const auto png = picture->EncodeToPNG();
  std::ofstream output(out, std::ios::binary | std::ios::trunc);
  output.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  if (!output) {
    std::fprintf(stderr, "pilewise render: cannot write %s\n", out.c_str());
    return 1;
  }
  fmt::print("wrote {} ({} x {})\n", out, picture->width(), picture->height());
  return 0;
}

}  // namespace

void AddRenderCommand(CLI::App& app, CommandAction& chosen) {
  struct Options {
    std::string input;
    std::string effect;
    std::vector<std::string> sets;
    std::string frames = "0";
    std::string out;
  };
  auto options = std::make_shared<Options>();
  auto* command = app.add_subcommand("render", "Apply a render effect to an image");
  command->footer(Help());
  command->add_option("--input", options->input, "image to apply the effect to")->required();
  command->add_option("--effect", options->effect, "effect name")->required();
  command->add_option("--set", options->sets, "PROPERTY=VALUE, repeatable");
  command->add_option("--frames", options->frames, "frames the wave advances");
  command->add_option("--out", options->out, "PNG file to write")->required();
  command->callback([&chosen, options] {
    chosen = [options] {
      effects::EffectRequest request;
      request.effect = options->effect;
      const auto& f = options->frames;
      const auto [end, bad] = std::from_chars(f.data(), f.data() + f.size(), request.frames);
      if (bad != std::errc{} || end != f.data() + f.size()) {
        std::fprintf(stderr, "pilewise render: --frames %s is not a whole number of frames\n",
                     f.c_str());
        return 2;
      }
      for (const auto& set : options->sets) {
        const auto equals = set.find('=');
        if (equals == std::string::npos || equals == 0) {
          std::fprintf(stderr, "pilewise render: --set %s is not PROPERTY=VALUE\n", set.c_str());
          return 2;
        }
        request.settings.emplace_back(set.substr(0, equals), set.substr(equals + 1));
      }
      return Render(options->input, request, options->out);
    };
  });
}

}  // namespace pilewise_cli
