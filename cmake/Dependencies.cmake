# Every outside library comes from Debian's packages (scripts/install-deps.sh).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(LibXml2 REQUIRED)
find_package(CURL REQUIRED)
find_package(ZLIB REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets PrintSupport SerialPort Network Test)
# Qt's test library puts each target's absolute source and build folders on its compile lines
# (QT_TESTCASE_SOURCEDIR, QT_TESTCASE_BUILDDIR), which only QFINDTESTDATA and QTEST_MAIN read and
# no test here uses; without them the objects of a clone in another folder hit the compiler cache.
get_target_property(_qt_test_definitions Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
list(FILTER _qt_test_definitions EXCLUDE REGEX "^QT_TESTCASE_")
set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${_qt_test_definitions}")
pkg_check_modules(XMLSEC1 REQUIRED IMPORTED_TARGET xmlsec1-openssl)
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
# The refusal tone of the sale screen through the sound device.
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)
# The accountant's monthly XML archive.
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)

# Firebird client (OO API); the embedded engine is a plugin of the same library.
find_path(FIREBIRD_INCLUDE_DIR firebird/Interface.h REQUIRED)
find_library(FIREBIRD_LIBRARY NAMES fbclient REQUIRED)
add_library(Firebird::fbclient UNKNOWN IMPORTED)
set_target_properties(Firebird::fbclient PROPERTIES
  IMPORTED_LOCATION "${FIREBIRD_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${FIREBIRD_INCLUDE_DIR}")

# cpp-httplib for the local doubles of outside services (Debian builds it as a library).
pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
