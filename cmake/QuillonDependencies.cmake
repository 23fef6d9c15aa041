# Every outside package the build uses, found once, here. The pkg-config
# targets are global so that any folder's targets can link them.

find_package(Qt6 6.4 REQUIRED COMPONENTS
  Core Gui Widgets Network WebSockets HttpServer Test Concurrent Multimedia MultimediaWidgets Pdf Svg)
find_package(QCoro6 REQUIRED COMPONENTS Core Network WebSockets)
find_package(nlohmann_json 3 REQUIRED)
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

pkg_check_modules(QUILLON_SQLITE3 REQUIRED IMPORTED_TARGET GLOBAL sqlite3)
pkg_check_modules(QUILLON_LIBZIP REQUIRED IMPORTED_TARGET GLOBAL libzip)
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET GLOBAL xlsxwriter)
# QR codes: drawn with libqrencode, read with zxing-cpp.
pkg_check_modules(QUILLON_QRENCODE REQUIRED IMPORTED_TARGET GLOBAL libqrencode)
# The relay's client of Redis (several relays sharing one namespace of codes).
pkg_check_modules(QUILLON_HIREDIS REQUIRED IMPORTED_TARGET GLOBAL hiredis)
# The relay's sockets: Boost.Beast (WebSocket, HTTP) over Boost.Asio, both header libraries, with OpenSSL.
find_package(Boost 1.74 REQUIRED)
find_package(OpenSSL REQUIRED)
# The relay compares nicknames as a reader sees them: ICU's normalisation and
# its confusables skeleton.
pkg_check_modules(QUILLON_ICU REQUIRED IMPORTED_TARGET GLOBAL icu-uc icu-i18n)
find_package(ZXing REQUIRED)
# The speech layer resamples with two of the media libraries (opened when first
# needed, so only their headers are used at build time); the media plugin's
# engine module uses them all.
pkg_check_modules(QUILLON_SPEECH_SWR REQUIRED IMPORTED_TARGET GLOBAL libswresample libavutil)
pkg_check_modules(LIBAV REQUIRED IMPORTED_TARGET GLOBAL
  libavformat libavcodec libavutil libavfilter libswscale libswresample)

if(QUILLON_BUILD_TESTS)
  find_package(GTest REQUIRED)
  # The tests' camera: an RTSP server on 127.0.0.1.
  pkg_check_modules(QUILLON_RTSP_SERVER REQUIRED IMPORTED_TARGET GLOBAL gstreamer-rtsp-server-1.0 gstreamer-1.0)
endif()
if(QUILLON_BUILD_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()
