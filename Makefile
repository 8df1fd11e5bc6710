# The two ways in: `make play` and `make test`. Both install what is missing.
BUILD ?= build
# The checked build: AddressSanitizer, UndefinedBehaviorSanitizer and the
# fuzz targets, with clang.
SAN_BUILD ?= build-asan
# The thread-checked build: ThreadSanitizer, with clang.
TSAN_BUILD ?= build-tsan
JOBS ?= $(shell nproc)
# UNITY=ON compiles a few sources as one translation unit (CMake's unity
# build): CI's clean builds take about half the time. Off by default, so an
# edit rebuilds one file.
UNITY ?= OFF

.PHONY: play test build deps clean bench web web-serve browser-deps sanitize san-build soak fuzz tsan tsan-build \
  install uninstall package

deps:
	./scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_UNITY_BUILD=$(UNITY) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

play: build
	./scripts/play $(BUILD)/tarnwyk

test: build web browser-deps
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The game as a desktop game: the binary to PREFIX/bin, its data to
# PREFIX/share/tarnwyk, the icon, desktop entry and metadata beside them.
# `make uninstall` takes back all of it, folders it made included.
PREFIX ?= /usr/local
install: build
	./scripts/install $(BUILD) $(PREFIX)

uninstall:
	./scripts/uninstall $(BUILD)

# The Debian package, into $(BUILD)/.
package: build
	cd $(BUILD) && cpack -G DEB

# What drives the browser tests: playwright-core (Chromium) and
# puppeteer-core (Firefox), which bring no browser of their own (the tests
# use the system's). Where the npm registry cannot be reached the browser
# tests are skipped, saying why.
browser-deps: deps
	@(test -d tests/browser/node_modules/playwright-core && test -d tests/browser/node_modules/puppeteer-core) || \
	  ! command -v npm >/dev/null || \
	  (cd tests/browser && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-package-lock \
	     --no-audit --no-fund --fetch-retries=1 --fetch-retry-mintimeout=2000 \
	     --fetch-retry-maxtimeout=10000 >npm-install.log 2>&1) || \
	  (echo "*** npm could not install the browser drivers (see tests/browser/npm-install.log):"; \
	   echo "*** the browser tests will be SKIPPED") >&2

# The game in the browser: $(BUILD)/web/ holds the page, the module and the art.
# The native build's artview draws the page's icons.
web: build
	cmake -S backends/web -B $(BUILD)/wasm -DCMAKE_BUILD_TYPE=MinSizeRel \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/wasm32-wasi.cmake \
	  -DTARNWYK_WEB_OUT=$(abspath $(BUILD))/web -DTARNWYK_ARTVIEW=$(abspath $(BUILD))/artview >/dev/null
	cmake --build $(BUILD)/wasm -j $(JOBS)

PORT ?= 8000
web-serve: web
	./scripts/serve-web $(BUILD)/web $(PORT)
# One translation unit per few sources (CMake's unity build): the checked
# build compiles each header a few times instead of once a file.
san-build: deps
	cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DTARNWYK_SANITIZE=ON -DTARNWYK_FUZZ=ON \
	  -DCMAKE_UNITY_BUILD=ON >/dev/null
	cmake --build $(SAN_BUILD) -j $(JOBS)

sanitize: san-build
	cd $(SAN_BUILD) && ctest --output-on-failure -j $(JOBS)

# The renderer's tests, the resize and new-screen benchmarks and a short
# walk through the game in a window under Xvfb, under ThreadSanitizer.
tsan-build: deps
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DTARNWYK_TSAN=ON -DCMAKE_UNITY_BUILD=ON >/dev/null
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target unit_tests benchmarks tarnwyk

tsan: tsan-build
	tests/tsan-run $(TSAN_BUILD)

# The long runs, by hand.
soak: build
	$(BUILD)/kill_loop --trials 5000
	$(BUILD)/kill_loop --trials 2000 --writers 2
	$(BUILD)/monkey --seed $${SEED:-2} --events 100000

fuzz: san-build
	FUZZ_SECONDS=$${FUZZ_SECONDS:-600} tests/fuzz/run $(SAN_BUILD)/fuzz_store tests/fuzz/store long
	FUZZ_SECONDS=$${FUZZ_SECONDS:-600} tests/fuzz/run $(SAN_BUILD)/fuzz_layout tests/fuzz/layout long

bench: build
	$(BUILD)/benchmarks

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(TSAN_BUILD)
