# Orvalis: `make run` and `make test` install what is missing (Debian 12), build, and run.
# ./run and ./test at the top install make itself first.
SHELL := /bin/bash
.DEFAULT_GOAL := build

BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)

PACKAGES := cmake ninja-build g++ make pkg-config libicu-dev libcli11-dev \
            libgtest-dev libbenchmark-dev qt6-base-dev libgl-dev \
            libxlsxwriter-dev zlib1g-dev libxml2-dev qt6-svg-dev python3 python3-openpyxl desktop-file-utils appstream \
            dpkg-dev file fonts-dejavu-core scdoc bash-completion man-db parallel
FUZZ_PACKAGES := clang libclang-rt-14-dev
STRESS_PACKAGES := time python3
FORMAT_PACKAGES := git clang-format
PACKAGE_TEST_PACKAGES := lintian

CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DORVALIS_WERROR=ON
endif

.PHONY: deps build test run demo asan-test bench fuzz stress format format-check plain-test clean install package \
        package-test screenshots

# Installs the missing Debian packages with one apt-get line (as root), or prints that line.
define install_missing
	@missing=$$(for p in $(1); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed$$' || echo $$p; \
	done | xargs); \
	if [ -n "$$missing" ]; then \
	    if [ "$$(id -u)" = 0 ]; then \
	        echo "Installing: $$missing"; \
	        apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing; \
	    else \
	        echo "Missing packages. Run:"; \
	        echo "  sudo apt-get install --no-install-recommends $$missing"; \
	        exit 1; \
	    fi; \
	fi
endef

deps:
	$(call install_missing,$(PACKAGES))

build: deps
	cmake --preset dev -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# With lintian installed also the package test; under CI=true (which installs lintian) the package
# test, the formatting, the stress cases, the sanitizers and the fuzzers.
test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
ifeq ($(CI),true)
	$(MAKE) package-test
	$(MAKE) format-check
	$(MAKE) plain-test
	$(MAKE) stress SCALE=100
	$(MAKE) asan-test
	$(MAKE) fuzz FUZZ_SECONDS=30
else ifneq ($(shell command -v lintian 2>/dev/null),)
	$(MAKE) package-test
endif

# The same tests, the same build, every fast path replaced by its plain twin.
plain-test: build
	ORVALIS_PLAIN=all ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
asan-test: deps
	cmake --preset asan -B $(ASAN_BUILD) $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

run: build
	@if [ -x $(BUILD)/bin/orvalis ] && { [ -n "$$DISPLAY" ] || [ -n "$$WAYLAND_DISPLAY" ]; }; then \
	    $(BUILD)/bin/orvalis; \
	else \
	    if [ -x $(BUILD)/bin/orvalis ]; then echo "No display (DISPLAY / WAYLAND_DISPLAY unset): running the command-line demo instead."; fi; \
	    $(MAKE) --no-print-directory demo; \
	fi

# The pictures of docs/screenshots made again without a display, from the Austen novels of CORPUS; those
# of docs/screenshots/scale2 at scale 2 on a 1600 x 1000 screen.
CORPUS ?= ../shared/corpora/austen
screenshots: build
	scripts/screenshots.sh $(BUILD) $(CORPUS) docs/screenshots
	scripts/screenshots.sh $(BUILD) $(CORPUS) docs/screenshots/scale2 2

# One licence text explored against all the licences every Debian system has.
demo:
	@scripts/demo.sh $(BUILD)

bench: deps
	$(call install_missing,$(STRESS_PACKAGES))
	cmake --preset release -B build-bench -DORVALIS_BUILD_BENCH=ON -DORVALIS_BUILD_TESTS=OFF
	cmake --build build-bench -j $(JOBS)
	scripts/bench.sh build-bench

# libFuzzer targets (clang), each run for FUZZ_SECONDS. The builds are the presets of CMakePresets.json.
FUZZ_SECONDS ?= 60
fuzz: deps
	$(call install_missing,$(FUZZ_PACKAGES))
	cmake --preset fuzz
	cmake --build build-fuzz -j $(JOBS)
	scripts/fuzz.sh build-fuzz $(FUZZ_SECONDS)

# Whole analyses on inputs at the edges (SCALE=100 for a hundredth of the full size).
SCALE ?= 1
stress: build
	$(call install_missing,$(STRESS_PACKAGES))
	SCALE=$(SCALE) scripts/stress.sh $(BUILD)

# Installs the programs, manual pages, completion, desktop entry, metadata and icons under PREFIX.
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package orvalis_<version>-<revision>_<arch>.deb, built in Release for the prefix /usr
# (so that its libraries go where Debian's go) with Debian's hardening flags, and left in this folder.
package: deps
	export DEB_BUILD_MAINT_OPTIONS=hardening=+all; \
	cmake --preset release -B build-package -DORVALIS_BUILD_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr \
	    -DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CPPFLAGS) $$(dpkg-buildflags --get CXXFLAGS)" \
	    -DCMAKE_EXE_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)" \
	    -DCMAKE_SHARED_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)" \
	    -DCMAKE_MODULE_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)" $(CMAKE_FLAGS)
	cmake --build build-package -j $(JOBS)
	rm -f build-package/orvalis_*.deb
	cd build-package && cpack -G DEB
	cp build-package/orvalis_*.deb .
	@ls -1 build-package/orvalis_*.deb | sed 's|.*/||'

# The package as a distribution takes it: lintian without errors or warnings, and its programs run
# from its own tree.
package-test: package
	$(call install_missing,$(PACKAGE_TEST_PACKAGES))
	tests/install/package_test.sh build-package/orvalis_*.deb

# The tracked C++ sources formatted by .clang-format in place, or (format-check) only checked.
format:
	$(call install_missing,$(FORMAT_PACKAGES))
	git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format -i

format-check:
	$(call install_missing,$(FORMAT_PACKAGES))
	git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-bench build-fuzz build-package
