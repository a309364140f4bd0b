# Finds StormLib (Debian's libstorm-dev), used only by the codec tests and benchmarks as an independent
# implode/explode implementation. Debian installs it as /usr/lib/libstorm.so.9.22.0, with the link
# name libstorm.so only on some versions, so the versioned names are searched too.
# Defines Storm_FOUND and the imported target Storm::Storm.
find_library(Storm_LIBRARY NAMES storm libstorm.so.9 libstorm.so.9.22.0 PATHS /usr/lib /usr/local/lib)
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Storm REQUIRED_VARS Storm_LIBRARY)
if(Storm_FOUND AND NOT TARGET Storm::Storm)
  add_library(Storm::Storm UNKNOWN IMPORTED)
  set_target_properties(Storm::Storm PROPERTIES IMPORTED_LOCATION ${Storm_LIBRARY})
endif()
mark_as_advanced(Storm_LIBRARY)
