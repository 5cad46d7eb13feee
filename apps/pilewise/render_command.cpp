/*
 * Draws a single picture to a PNG file, either from an object template or by applying an effect to
 * an image. The option rules keep these two forms apart at parse time, and the stored action then
 * takes one path: RenderTemplate for a template, or Render after splitting the --set texts. Both
 * paths end in WritePicture. Bad input gives exit code 2 and a file that cannot be written gives
 * 1, so a script can tell them apart.
 */
#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/template_preview.hpp"
#include "commands.hpp"
#include "option_checks.hpp"
#include "platform/engine/texture.hpp"
#include "render/effect_preview.hpp"

namespace pilewise_cli {
namespace {

// 256 shifted left by 20 is 268435456 bytes, the 256 MiB named in the message in Render; change
// the two together.
constexpr std::uintmax_t kMaxImageBytes = std::uintmax_t{256} << 20;
// Ten minutes of a template's life at 60 frames a second; the wave's front has long left any
// picture by then.
constexpr int kMostFrames = 36000;

std::string Help() {
  std::string text =
      "Two forms. --template ADDRESS --content DIR [--frames N] --out FILE.png draws one object\n"
      "template (a particle effect, a widget) alone under a new root canvas on an empty screen\n"
      "of the default device's size, after N frames of 1/60 s on the virtual clock counted\n"
      "from when it is made. DIR is a folder `pilewise pack` wrote, or a content source folder\n"
      "(Assets/...), packed first into a temporary folder. Exit 2 for a folder without\n"
      "content, an address that names no template or one that does not instantiate (the log\n"
      "on stderr says why). Scripts do not run here: a component bound to a script logs that\n"
      "it cannot load it and draws what it holds.\n"
      "--input IMAGE --effect NAME [--set PROPERTY=VALUE]... [--frames N] --out FILE.png\n"
      "applies one render effect to a PNG or JPEG image, as the effect's render feature would\n"
      "on a camera of the image's size, and writes the result as a PNG: the camera's picture\n"
      "for bloom, wave and camera-offset, the blur's own result texture for dual-kawase (half\n"
      "size), gaussian and bokeh (square, the image's width both ways). Settings start at\n"
      "their defaults; --set changes one (colours as r,g,b,a and positions as x,y). --frames N\n"
      "moves the wave's front on by N/60. Exit 2 for an unknown effect or\n"
      "property, a value of the wrong type or too large, or an image that cannot be read.\n"
      "Effects and their properties:\n";
  // The list is taken from the effects themselves, so an effect or property added there shows up
  // in the help without an edit here.
  for (const auto& effect : effects::EffectNames()) {
    std::string properties;
    for (const auto& p : effects::EffectProperties(effect)) {
      properties += (properties.empty() ? "" : ", ") + p;
    }
    text += fmt::format("  {}: {}\n", effect, properties);
  }
  return text;
}

int WritePicture(const engine::Texture2D& picture, const std::string& out) {
  const auto png = picture.EncodeToPNG();
  std::ofstream output(out, std::ios::binary | std::ios::trunc);
  output.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // One test covers both failures: a stream that did not open ignores the write and stays in its
  // failed state.
  if (!output) {
    std::fprintf(stderr, "pilewise render: cannot write %s\n", out.c_str());
    return 1;
  }
  fmt::print("wrote {} ({} x {})\n", out, picture.width(), picture.height());
  return 0;
}

int RenderTemplate(const TemplatePreviewRequest& request, const std::string& out) {
  std::shared_ptr<engine::Texture2D> picture;
  // Only a TemplatePreviewError counts as bad input; any other exception passes on to the caller
  // of the action.
  try {
    picture = RenderTemplatePreview(request);
  } catch (const TemplatePreviewError& bad) {
    std::fprintf(stderr, "pilewise render: %s\n", bad.what());
    return kUsageError;
  }
  return WritePicture(*picture, out);
}

// Checks the input from cheap to costly: size first, then reading, decoding and applying the
// effect. Each step that fails prints its own message and returns before the output file is
// touched.
int Render(const std::string& input, const effects::EffectRequest& request,
           const std::string& out) {
  std::error_code error;
  // The size is asked before reading, so that an oversized file is never loaded into memory. The
  // error_code form also catches a missing file here, without an exception.
  const auto size = std::filesystem::file_size(input, error);
  // When error is set, size holds no real size, so the message mentions the limit only if error is
  // clear.
  if (error || size > kMaxImageBytes) {
    std::fprintf(stderr, "pilewise render: cannot read %s%s\n", input.c_str(),
                 error ? "" : " (over 256 MiB)");
    return 2;
  }
  std::ifstream file(input, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), {});
  engine::Texture2D image(0, 0);
  // istreambuf_iterator reads the buffer directly and leaves the stream's state alone, so this
  // tells whether the file could be opened. Without it, such a file would be reported as not being
  // an image.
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
  return WritePicture(*picture, out);
}

}  // namespace

void AddRenderCommand(CLI::App& app, CommandAction& chosen) {
  struct Options {
    std::string input;
    std::string effect;
    std::vector<std::string> sets;
    std::string address;
    std::string content;
    int frames = 0;
    std::string out;
  };
  auto options = std::make_shared<Options>();
  auto* command =
      app.add_subcommand("render", "Draw an object template, or apply a render effect to an image");
  command->footer(Help());
  auto* input = command->add_option("--input", options->input, "image to apply the effect to");
  auto* effect = command->add_option("--effect", options->effect, "effect name");
  command->add_option("--set", options->sets, "PROPERTY=VALUE, repeatable")->needs(effect);
  auto* address =
      command->add_option("--template", options->address, "address of the object template to draw");
  auto* content = command
                      ->add_option("--content", options->content,
                                   "packed content or content source folder of the template")
                      ->check(ExistingFolder());
  command
      ->add_option("--frames", options->frames,
                   "frames the template lives, or the wave advances, before the picture")
      ->check(WholeNumber(0, kMostFrames));
  command->add_option("--out", options->out, "PNG file to write")
      ->required()
      ->check(WritableFile());
  // excludes works in both directions, but needs works in one, so each pair names the other both
  // ways: --input goes with --effect, --template with --content, and the pairs do not mix.
  input->needs(effect)->excludes(address)->excludes(content);
  effect->needs(input)->excludes(address)->excludes(content);
  address->needs(content);
  content->needs(address);
  command->callback([&chosen, options, address] {
    // These rules apply to options that are present, so giving neither form has to be caught here.
    // The callback runs inside parse, so the throw is handled like any other parse error.
    if (options->input.empty() && address->count() == 0) {
      throw CLI::ValidationError("give --template and --content, or --input and --effect");
    }
    // address points to an option owned by the app, so the app must outlive the stored action. Its
    // count tells which form was used, whatever text was given.
    chosen = [options, address] {
      if (address->count() > 0) {
        // The three values are matched by position: content folder, address, frames. Swapping the
        // first two would still compile, as both are strings.
        return RenderTemplate({options->content, options->address, options->frames}, options->out);
      }
      effects::EffectRequest request;
      request.effect = options->effect;
      request.frames = options->frames;
      for (const auto& set : options->sets) {
        // Splits at the first equals sign, so "a=b=c" gives property "a" with value "b=c". A text
        // without one, or with nothing before it, is refused; an empty value is passed on. Whether
        // the property exists and the value fits is left to ApplyEffect.
        const auto equals = set.find('=');
        if (equals == std::string::npos || equals == 0) {
          std::fprintf(stderr, "pilewise render: --set %s is not PROPERTY=VALUE\n", set.c_str());
          return kUsageError;
        }
        request.settings.emplace_back(set.substr(0, equals), set.substr(equals + 1));
      }
      return Render(options->input, request, options->out);
    };
  });
}

}  // namespace pilewise_cli
