import { loadEnv, type Plugin } from "vite";
import { renderSupportQrJpeg, SUPPORT_QR_FILE, supportQrText } from "./supportQrImage";

/** Serves the image in development and adds it to every build, beside the files of public/. */
export function supportQrPlugin(): Plugin {
  let image: Buffer | undefined;
  return {
    name: "brevanto-support-qr",
    configResolved(config) {
      const env = loadEnv(config.mode, config.envDir || config.root, "VITE_");
      image = renderSupportQrJpeg(supportQrText(env.VITE_SUPPORT_EMAIL));
    },
    configureServer(server) {
      server.middlewares.use(`/${SUPPORT_QR_FILE}`, (_req, res) => {
        res.setHeader("Content-Type", "image/jpeg");
        res.end(image);
      });
    },
    generateBundle() {
      if (image) this.emitFile({ type: "asset", fileName: SUPPORT_QR_FILE, source: image });
    },
  };
}
