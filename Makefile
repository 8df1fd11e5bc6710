# The two ways in: `make play` and `make test`. Both install what is missing.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: play test build deps clean bench web web-serve

deps:
	./scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

play: build
	./scripts/play $(BUILD)/tarnwyk

test: build web
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The game in the browser: $(BUILD)/web/ holds the page, the module and the art.
web: deps
	cmake -S backends/web -B $(BUILD)/wasm -DCMAKE_BUILD_TYPE=MinSizeRel \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/wasm32-wasi.cmake \
	  -DTARNWYK_WEB_OUT=$(abspath $(BUILD))/web >/dev/null
	cmake --build $(BUILD)/wasm -j $(JOBS)

PORT ?= 8000
web-serve: web
	@echo "tarnwyk in the browser: http://127.0.0.1:$(PORT)/"
	cd $(BUILD)/web && python3 -m http.server $(PORT) --bind 127.0.0.1

bench: build
	$(BUILD)/benchmarks

clean:
	rm -rf $(BUILD)
