# `make run` builds and starts the program; `make test` builds and runs every
# test. Each first installs the Debian packages it needs (scripts/install-deps).
BUILD_DIR ?= build
SANITIZE_DIR ?= build-asan
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)
ifeq ($(CI),true)
CMAKE_FLAGS += -DVARNIKEL_WERROR=ON
endif

CONFIGURE = cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

.PHONY: all build build-sanitized run test test-sanitized lint bench soak package fresh-check \
	windows package-windows test-windows bench-windows web run-web package-web test-web bench-web deps-run deps-test deps-bench clean

all: build

# Explicit rules: make never looks for a pattern rule for a phony target.
deps-run deps-test deps-bench:
	@scripts/install-deps $(@:deps-%=%)

# The program alone: no tests, no benchmarks, so nothing of theirs is needed.
# A build folder that `make test` configured keeps its tests.
run: deps-run
	@[ -f $(BUILD_DIR)/build.ninja ] || $(CONFIGURE) -DBUILD_TESTING=OFF -DVARNIKEL_BENCH=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS) --target varnikel
	@scripts/run-program $(BUILD_DIR)/app/varnikel

# Everything: the program, the tests and the benchmarks (so that they build
# and the lint sees them).
build: deps-test
	$(CONFIGURE) -DBUILD_TESTING=ON -DVARNIKEL_BENCH=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The suite twice: as built for users, then with AddressSanitizer,
# UndefinedBehaviorSanitizer and LeakSanitizer (clang), where the fuzzer
# runs too. Any sanitizer report fails its test. SANITIZED_SUITE=no leaves
# out the second (fresh-check, where the host has just run it).
test: build
	@scripts/lint $(BUILD_DIR)
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)
	$(if $(filter no,$(SANITIZED_SUITE)),,$(MAKE) --no-print-directory test-sanitized)

# clang-format and clang-tidy over the project's own code.
lint: build
	@scripts/lint $(BUILD_DIR)

build-sanitized: deps-test
	@[ -f $(SANITIZE_DIR)/build.ninja ] || cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_COMPILER=clang++ -DVARNIKEL_SANITIZE=ON -DVARNIKEL_FUZZ=ON -DVARNIKEL_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(SANITIZE_DIR) -j $(JOBS)

test-sanitized: build-sanitized
	ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j $(JOBS)

bench: deps-bench
	$(CONFIGURE) -DVARNIKEL_BENCH=ON
	cmake --build $(BUILD_DIR) -j $(JOBS) --target varnikel logicbench windowbench startup floor
	@bench/run-bench $(BUILD_DIR)

# A Debian package of the installed program, in $(BUILD_DIR)/package/: the
# same bytes from the same commit, whoever makes it when and where (the time
# stamps are the commit's, and what cpack writes takes umask 022).
package: build
	umask 022 && cpack --config $(BUILD_DIR)/CPackConfig.cmake -B $(BUILD_DIR)/package

# The long random event run: 100,000 events at the real window, as built
# for users, or under the sanitizers with `make soak SANITIZED=1`, given 2
# hours (tests/ui/CMakeLists.txt).
SOAK_DIR = $(if $(SANITIZED),$(SANITIZE_DIR),$(BUILD_DIR))
soak: $(if $(SANITIZED),build-sanitized,build)
	VARNIKEL_SOAK_EVENTS=100000 ctest --test-dir $(SOAK_DIR) -R '^eventrun_soak$$' --output-on-failure

# A newcomer on a fresh Debian 12 and on a fresh Debian 13: a minimal root
# of each, this commit's files, and the two commands run there. Needs root.
fresh-check:
	@scripts/fresh-check

# Windows: varnikel.exe for 64-bit Windows 10 and later, cross-built with
# MinGW-w64 against a static Qt made once from Debian's own source and kept
# in ~/.cache/varnikel (scripts/windows-qt); its installer; and its suite
# under Wine. None of the Linux commands needs any of it.
WINDOWS_DIR ?= build-windows
export WINDOWS_DIR
windows:
	@scripts/windows-build varnikel

package-windows:
	@scripts/windows-build varnikel windows_notices
	cd $(WINDOWS_DIR) && cpack -G NSIS -B package

# The Windows suite: the logic's tests and the window's Qt tests as .exe
# files, the program end to end and its installer, each case in a fresh
# Wine prefix on an X server of its own. The screenshots are read with the
# Linux build's xshot.
test-windows: build
	@BUILD_TESTING=ON VARNIKEL_XSHOT=$(abspath $(BUILD_DIR))/tests/e2e/xshot scripts/windows-build all
	cd $(WINDOWS_DIR) && cpack -G NSIS -B package
	ctest --test-dir $(WINDOWS_DIR) --output-on-failure -j $(JOBS)

# Start-up of the Windows program under Wine against the floor built the
# same way, with the Linux build's start-up timer.
bench-windows: deps-bench
	$(CONFIGURE) -DVARNIKEL_BENCH=ON
	cmake --build $(BUILD_DIR) -j $(JOBS) --target startup
	@VARNIKEL_BENCH=ON scripts/windows-build varnikel floor
	@bench/run-bench --windows $(BUILD_DIR) $(WINDOWS_DIR)

# The browser: the program as a folder of static files, build-web/web/,
# cross-built with Debian 13's emscripten against a static Qt made once
# from Debian's own source and kept in ~/.cache/varnikel (scripts/web-qt);
# on Debian 12 inside a Debian 13 root made for it. `make run-web` serves
# it on 127.0.0.1 and prints the address to open. None of the Linux or
# Windows commands needs any of it.
WEB_DIR ?= build-web
WEB_PORT ?= 8049
export WEB_DIR
web:
	@scripts/web-build

run-web: web
	@scripts/install-deps web-checks
	@scripts/web-serve --port $(WEB_PORT) $(WEB_DIR)/web

# The folder as an archive with the notices and licences of what the .wasm
# holds: $(WEB_DIR)/package/varnikel-1.0-web.tar.gz.
package-web:
	@scripts/web-build web_package

# The web suite: the page in Debian's Chromium and Firefox ESR, headless,
# each driven through its own remote protocol (DevTools, WebDriver BiDi);
# the screenshots are read with the Linux build's xshot.
test-web: build
	@BUILD_TESTING=ON VARNIKEL_XSHOT=$(abspath $(BUILD_DIR))/tests/e2e/xshot scripts/web-build
	@scripts/install-deps web-checks
	ctest --test-dir $(WEB_DIR) --output-on-failure -j $(JOBS)

# The page's start in Chromium against the floor window's page built the
# same way, alternately, and the bytes each transfers (bench/web-bench).
bench-web: build
	@VARNIKEL_BENCH=ON scripts/web-build varnikel_page floor_page
	@scripts/install-deps web-checks
	@bench/web-bench $(WEB_DIR)/web $(WEB_DIR)/web-floor $(abspath $(BUILD_DIR))/tests/e2e/xshot

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(WINDOWS_DIR) $(WEB_DIR)
