# Orvalis: `make run` and `make test` install what is missing (Debian 12), build, and run.
SHELL := /bin/bash
.DEFAULT_GOAL := build

BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)

PACKAGES := cmake ninja-build g++ make pkg-config libicu-dev libcli11-dev \
            libgtest-dev libbenchmark-dev qt6-base-dev libgl-dev \
            libxlsxwriter-dev zlib1g-dev qt6-svg-dev python3 python3-openpyxl desktop-file-utils appstream \
            dpkg-dev file fonts-dejavu-core scdoc bash-completion man-db
FUZZ_PACKAGES := clang libclang-rt-14-dev
STRESS_PACKAGES := time python3

CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DORVALIS_WERROR=ON
endif

.PHONY: deps build test plain-test run demo asan-test bench fuzz stress format clean install package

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
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
ifeq ($(CI),true)
	$(MAKE) plain-test
	$(MAKE) stress SCALE=100
	$(MAKE) asan-test
	$(MAKE) fuzz FUZZ_SECONDS=60
endif

# The same tests, the same build, every fast path replaced by its plain twin.
plain-test: build
	ORVALIS_PLAIN=all ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
asan-test: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVALIS_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

run: build
	@if [ -x $(BUILD)/bin/orvalis ] && { [ -n "$$DISPLAY" ] || [ -n "$$WAYLAND_DISPLAY" ]; }; then \
	    $(BUILD)/bin/orvalis; \
	else \
	    if [ -x $(BUILD)/bin/orvalis ]; then echo "No display (DISPLAY / WAYLAND_DISPLAY unset): running the command-line demo instead."; fi; \
	    $(MAKE) --no-print-directory demo; \
	fi

# One licence text explored against all the licences every Debian system has.
demo:
	@scripts/demo.sh $(BUILD)

bench: deps
	$(call install_missing,$(STRESS_PACKAGES))
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVALIS_BUILD_BENCH=ON -DORVALIS_BUILD_TESTS=OFF
	cmake --build build-bench -j $(JOBS)
	scripts/bench.sh build-bench

# libFuzzer targets (clang), each run for FUZZ_SECONDS.
FUZZ_SECONDS ?= 60
fuzz: deps
	$(call install_missing,$(FUZZ_PACKAGES))
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVALIS_BUILD_FUZZ=ON \
	    -DORVALIS_BUILD_GUI=OFF -DORVALIS_BUILD_TESTS=OFF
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

# The Debian package orvalis_<version>_<arch>.deb, built in Release and left in this folder.
package: deps
	cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVALIS_BUILD_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build build-package -j $(JOBS)
	cd build-package && cpack -G DEB
	cp build-package/orvalis_*.deb .
	@ls -1 orvalis_*.deb

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-bench build-fuzz build-package
