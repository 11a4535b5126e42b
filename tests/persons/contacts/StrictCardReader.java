// Reads vCards with a strict reader of another program (ez-vcard) and prints
// what it found as JSON, one object per card: the version, the warnings of
// reading and of validating the card against its own version, the formatted
// name, and the photo's bytes. Usage: java StrictCardReader.java FILE...
import ezvcard.VCard;
import ezvcard.ValidationWarnings;
import ezvcard.io.text.VCardReader;
import ezvcard.property.Photo;
import java.io.File;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;

public class StrictCardReader {
    static String quoted(String text) {
        StringBuilder out = new StringBuilder("\"");
        for (char c : text.toCharArray()) {
            if (c == '"' || c == '\\') out.append('\\').append(c);
            else if (c < 0x20) out.append(String.format("\\u%04x", (int) c));
            else out.append(c);
        }
        return out.append('"').toString();
    }

    public static void main(String[] files) throws Exception {
        List<String> cards = new ArrayList<>();
        for (String path : files) {
            try (VCardReader reader = new VCardReader(new File(path))) {
                VCard card;
                while ((card = reader.readNext()) != null) {
                    List<String> warnings = new ArrayList<>();
                    for (Object w : reader.getWarnings()) warnings.add(quoted("reading: " + w));
                    ValidationWarnings validation = card.validate(card.getVersion());
                    for (Map.Entry<?, ?> e : validation) warnings.add(quoted("validating: " + e.getKey() + " " + e.getValue()));
                    String fn = card.getFormattedName() == null ? "" : card.getFormattedName().getValue();
                    String photo = "null";
                    if (!card.getPhotos().isEmpty()) {
                        Photo p = card.getPhotos().get(0);
                        byte[] data = p.getData();
                        photo = data == null ? "{\"url\":" + quoted(String.valueOf(p.getUrl())) + "}"
                                             : "{\"bytes\":" + data.length + ",\"jpeg\":"
                                                   + (data.length > 2 && (data[0] & 0xff) == 0xff && (data[1] & 0xff) == 0xd8) + "}";
                    }
                    cards.add("{\"file\":" + quoted(path) + ",\"version\":" + quoted(card.getVersion().getVersion())
                              + ",\"fn\":" + quoted(fn) + ",\"photo\":" + photo + ",\"warnings\":[" + String.join(",", warnings) + "]}");
                }
            }
        }
        System.out.println("[" + String.join(",", cards) + "]");
    }
}
