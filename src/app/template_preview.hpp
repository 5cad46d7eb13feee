#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace engine {
class Texture2D;
}

// What a content author asks to see: one object template of a content folder, alone under a
// fresh canvas on an empty screen, after some frames.
struct TemplatePreviewRequest {
  // A folder `pilewise pack` wrote (catalog.json and Android/), or a content source folder
  // (Assets/...), which is packed into a temporary folder first.
  std::filesystem::path content;
  std::string address;
  // Frames of 1/60 s on the virtual clock after the instance is made.
  int frames = 0;
};

// The request cannot be served: the folder holds no content, the address names no template, or
// the template does not instantiate. The text says which and why.
class TemplatePreviewError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Loads the content as the content system does, instantiates the template under a new root
// canvas at the device profile's screen size, steps the frames and returns the screen as drawn
// then. The log goes to stderr meanwhile, so what the template's loading warns about is seen.
std::shared_ptr<engine::Texture2D> RenderTemplatePreview(const TemplatePreviewRequest& request);
