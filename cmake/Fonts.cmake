# Fonts of the text engine (engine/ui). Text layout must not depend on the
# fonts a machine happens to have installed, so the engine lays text out only
# with these files, copied here at configure time from the font packages that
# scripts/packages.txt installs:
#   - the interface font, as the resource "Pexor/Fonts/Manrope" (a folder in
#     the packaged resources; ignored by git because it is a copy);
#   - the engine's built-in font, Liberation Sans (metric-compatible with
#     Arial, so as compact as the usual built-in sans-serif, and complete for
#     Tatar), which also draws the letters the interface font lacks (the Tatar
#     ә, җ, ң and their capitals), into the build tree; the engine finds it
#     through PEXOR_ENGINE_FONTS_DIR.
set(PEXOR_SYSTEM_FONTS_DIR "/usr/share/fonts/truetype" CACHE PATH "Where the font packages install their files")

set(PEXOR_MANROPE_RESOURCE_DIR "${CMAKE_SOURCE_DIR}/assets/Resources/Pexor/Fonts/Manrope")
set(PEXOR_ENGINE_FONTS_DIR "${CMAKE_BINARY_DIR}/fonts")

function(pexor_copy_font src dest_dir)
  if(EXISTS "${src}")
    file(COPY "${src}" DESTINATION "${dest_dir}")
  else()
    message(WARNING "Font ${src} is missing; install the font packages (scripts/setup).")
  endif()
endfunction()

foreach(style Regular Medium SemiBold Bold ExtraBold)
  pexor_copy_font("${PEXOR_SYSTEM_FONTS_DIR}/manrope/Manrope-${style}.ttf" "${PEXOR_MANROPE_RESOURCE_DIR}")
endforeach()
foreach(file LiberationSans-Regular.ttf LiberationSans-Bold.ttf)
  pexor_copy_font("${PEXOR_SYSTEM_FONTS_DIR}/liberation2/${file}" "${PEXOR_ENGINE_FONTS_DIR}")
endforeach()

add_compile_definitions(PEXOR_ENGINE_FONTS_DIR="${PEXOR_ENGINE_FONTS_DIR}")
